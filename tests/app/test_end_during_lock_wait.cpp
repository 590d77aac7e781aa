// The session ends (SIGTERM) while a save waits for a row another desk holds.
// The signal cannot cut into the database call: the wait ends at the lock
// timeout, the save is rolled back whole and reported after its transaction,
// and only then does the screen close as on Esc. Nothing of it is stored, and
// the program is not left hanging behind the other desk.
//
// A program of its own: ending the program ends the event loops of this
// process for good.
#include "app/ShutdownSignals.h"
#include "patients/modtercerotm.h"
#include "tests/patients/ficha_entorno.h"

#include <QElapsedTimer>

#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {
// The lock wait is the desk's own: its connection's, not the holder's.
class FinEnEspera : public FichaPaciente {};
} // namespace

TEST_F(FinEnEspera, ASignalDuringALockWaitClosesTheScreenOnceTheWaitEnds) {
    const QString nit = QStringLiteral("80234567");
    QPointer<Tfmodtercerotm> modificar = mostrar(new Tfmodtercerotm(session(), nit));
    escribir(modificar->DBEditDir, QStringLiteral("NUEVA DIRECCION 123"));

    ShutdownSignals senales;
    int recibida = 0;
    QObject::connect(&senales, &ShutdownSignals::requested, [&](int s) {
        recibida = s;
        ShutdownSignals::endProgram();
    });
    // another desk holds the patient's row
    FbTransaction otro(dm.Zentavo);
    FbStatement(otro,
                QStringLiteral("update terceros set terc_tel = '6010000000' where terc_nit = '80234567'"))
        .execute();
    dm.Zentavo.setLockTimeout(2);
    std::thread sesion([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(::getpid(), SIGTERM);
    });
    QElapsedTimer t;
    t.start();
    const bool grabo = modificar->SBGrabarClick(); // waits for the other desk
    sesion.join();
    EXPECT_FALSE(grabo);                 // the other desk kept its row until the wait was given up
    ASSERT_EQ(dialogs.errors.size(), 1); // the lock, told after the transaction ended
    EXPECT_TRUE(dialogs.errors.first().startsWith(QStringLiteral("Otro usuario está modificando")))
        << dialogs.errors.first().toStdString();

    // the event loop reads the signal: the screen closes, without a question
    QTRY_VERIFY_WITH_TIMEOUT(modificar.isNull() || !modificar->isVisible(), 5000);
    EXPECT_EQ(recibida, SIGTERM);
    EXPECT_LT(t.elapsed(), 7000);
    EXPECT_TRUE(dialogs.questions.isEmpty());

    otro.rollback();
    EXPECT_EQ(
        dm.valor(QStringLiteral("select terc_dir from terceros where terc_nit = '80234567'")).toString(),
        QStringLiteral("CALLE 26 SUR # 50-12"));
}
