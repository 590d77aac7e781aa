// One desk of the server-fault bench: saves samples through the sample-taking screen against a
// database on the server, one after another. A save the screen refuses (the server is gone) is
// tried again with the same record, as the user would press F2 again, until it is taken or the
// desk has waited too long. Prints one line per event, with the wall-clock time in ms:
//   GRABADA <sample number> <tag> <ms>    the screen reported the save as done
//   FALLA <ms> <message>                  the screen refused a save, with the message shown
// Each record carries its tag ("E<desk>-<n>") in its observation.
// Usage: estacion_caidas DATABASE USER DESK COUNT   (the password comes from TM_FB_PASSWORD)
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
#include <QDateTime>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace {

qint64 ahora() { return QDateTime::currentMSecsSinceEpoch(); }

// Longest a desk keeps trying one record.
constexpr qint64 kPaciencia = 120000;

} // namespace

int main(int argc, char** argv) {
    FbEnvironment::prepareConfiguration();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: estacion_caidas DATABASE USER DESK COUNT\n");
        return 2;
    }
    ScriptedDialogs dialogs;
    Tfdm dm;
    Tfdmcrm crm{dm};
    Tfdmter ter{dm};
    TFdmips ips{dm};
    Tfdmcnt cnt{dm};
    dm.session.cod_usuario = QString::fromLocal8Bit(argv[2]);
    dm.Zentavo.setParam(QStringLiteral("Database"), QString::fromLocal8Bit(argv[1]));
    dm.Zentavo.setParam(QStringLiteral("User_Name"), dm.session.cod_usuario);
    dm.Zentavo.setParam(QStringLiteral("password"), qEnvironmentVariable("TM_FB_PASSWORD"));
    const QString desk = QString::fromLocal8Bit(argv[3]);
    const int count = QString::fromLocal8Bit(argv[4]).toInt();
    dm.Zentavo.open();
    dm.cargue_configuracion();
    // the label window would open after each save; the desk only notes the number
    pantallas::registrar(QStringLiteral("Fimprmuestra"), [](Origen) {});
    const QString nit =
        dm.valor(QStringLiteral("select first 1 terc_nit from terceros where terc_estado = 'S'")).toString();
    auto* screen = new Tftomamuest(dm.session);
    screen->show();
    int status = 0;
    for (int i = 0; i < count && status == 0; ++i) {
        const QString tag = QStringLiteral("E%1-%2").arg(desk).arg(i);
        screen->DBEditNit->setFocus();
        screen->DBEditNit->setText(nit);
        QTest::keyClick(screen->DBEditNit, Qt::Key_Return);
        QComboBox* exam = screen->CBExamen[0];
        if (exam->count() > 0) {
            exam->setCurrentIndex(i % exam->count());
            emit exam->activated(exam->currentIndex());
        }
        // typed into the observation and left, as Tab or Enter leaves it
        screen->DBObs->setPlainText(tag);
        QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(screen->DBObs, &salida);
        const qint64 desde = ahora();
        for (;;) {
            if (screen->SBGrabarClick()) {
                std::printf("GRABADA %lld %s %lld\n", static_cast<long long>(screen->muestra_grabada()),
                            qPrintable(tag), static_cast<long long>(ahora()));
                std::fflush(stdout);
                break;
            }
            const QString motivo = dialogs.errors.isEmpty() ? QString() : dialogs.errors.last();
            std::printf("FALLA %lld %s\n", static_cast<long long>(ahora()),
                        qPrintable(motivo.simplified().left(80)));
            std::fflush(stdout);
            if (ahora() - desde > kPaciencia) {
                std::fprintf(stderr, "desk %s: %s not saved after %lld ms: %s\n", qPrintable(desk),
                             qPrintable(tag), static_cast<long long>(kPaciencia),
                             qPrintable(dialogs.errors.join(QLatin1Char('|'))));
                status = 1;
                break;
            }
            QThread::msleep(100);
        }
    }
    screen->closeScreen();
    return status;
}
