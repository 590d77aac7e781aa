// One workstation of the two-workstation test: saves samples through the
// sample-taking screen against a database on the server, as fast as it can.
// Usage: estacion_muestras DATABASE USER PASSWORD COUNT
#include "agenda/dmcrm.h"
#include "common/ScriptedDialogs.h"
#include "data/FbEnvironment.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "patients/dmter.h"
#include "samples/dmips.h"
#include "samples/tomamuest.h"
#include "ui/Pantallas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

// Drives the sample-taking screen without a display to save COUNT samples for one active patient,
// then prints the number of each sample whose labels were asked for. The connection comes from the
// command line arguments. A label window that only records sample numbers is registered before the
// screen opens. Each round types the patient's identification, presses Return, picks an exam for
// tube 1 and presses save. The exit code is 0 only if no error dialog appeared.
int main(int argc, char** argv) {
    FbEnvironment::prepareConfiguration();
    // The platform has to be set before QApplication is constructed, so that windows open without
    // a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With fewer than four arguments the program returns 2 before anything connects.
    if (argc < 5)
        return 2;
    ScriptedDialogs dialogs;
    Tfdm dm;
    Tfdmcrm crm{dm};
    Tfdmter ter{dm};
    TFdmips ips{dm};
    Tfdmcnt cnt{dm};
    // The same user code is the session's user and the connection's user name.
    dm.session.cod_usuario = QString::fromLocal8Bit(argv[2]);
    dm.Zentavo.setParam(QStringLiteral("Database"), QString::fromLocal8Bit(argv[1]));
    dm.Zentavo.setParam(QStringLiteral("User_Name"), dm.session.cod_usuario);
    dm.Zentavo.setParam(QStringLiteral("password"), QString::fromLocal8Bit(argv[3]));
    dm.Zentavo.open();
    dm.cargue_configuracion();
    QStringList saved;
    // Each label print request the saves make appends the sample number here instead of opening a
    // window.
    pantallas::registrar(QStringLiteral("Fimprmuestra"), [&](Origen, const pantallas::Datos& d) {
        saved << QString::number(pantallas::dato<qint64>(d));
    });
    const QString nit =
        dm.valor(QStringLiteral("select first 1 terc_nit from terceros where terc_estado = 'S'")).toString();
    auto* screen = new Tftomamuest(dm.session);
    screen->show();
    const int count = QString::fromLocal8Bit(argv[4]).toInt();
    for (int i = 0; i < count; ++i) {
        screen->DBEditNit->setFocus();
        screen->DBEditNit->setText(nit);
        QTest::keyClick(screen->DBEditNit, Qt::Key_Return);
        QComboBox* exam = screen->CBExamen[0];
        // The rounds cycle through the combo's entries: with 3 entries, round 0 takes index 0 and
        // round 4 takes index 1.
        exam->setCurrentIndex(i % exam->count());
        // setCurrentIndex does not emit activated, so the signal is sent by hand to let the screen
        // react as it would to a user's choice.
        emit exam->activated(exam->currentIndex());
        // A refused save is reported and the loop goes on with the next round.
        if (!screen->SBGrabarClick())
            fprintf(stderr, "save %d refused: %s\n", i, qPrintable(dialogs.errors.join(QLatin1Char('|'))));
    }
    for (const QString& id : saved)
        printf("%s\n", qPrintable(id));
    screen->closeScreen();
    return dialogs.errors.isEmpty() ? 0 : 1;
}
