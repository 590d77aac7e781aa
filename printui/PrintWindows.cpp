/*
 * Plugs the preview output and the status window into the print system and lets the user pick the
 * program's printer. attach registers PreviewRenderer and a factory for the progress display.
 * choosePrinter offers the installed printers, preselecting the saved choice or else the system
 * default, and saves whatever the user picks.
 */
#include "printui/PrintWindows.h"

#include "common/UserDialogs.h"
#include "print/InstalledPrinters.h"
#include "print/PrinterChoice.h"
#include "print/ReportRenderer.h"
#include "print/ReportSystem.h"
#include "printui/PreviewWindow.h"
#include "printui/StatusWindow.h"

#include <QApplication>
#include <QPrinterInfo>

namespace printui {

namespace {

// "preview": the recorded job in the preview window, once the status window is gone.
class PreviewRenderer : public ReportRenderer {
public:
    QString name() const override { return QStringLiteral("preview"); }
    QString displayName() const override { return QStringLiteral("Vista preliminar"); }
    void render(const ReportDocument& document, const ReportSettings&,
                ReportProgress& progress) const override {
        // Progress is finished first so that the status window closes before the modal preview
        // opens.
        progress.finish();
        PreviewWindow::showDocument(document, QApplication::activeWindow());
    }
};

} // namespace

void attach(ReportSystem& system) {
    system.renderers().add(std::make_unique<PreviewRenderer>());
    // A factory: each call makes a new status window over the active window, or returns nullptr
    // outside a widget application.
    system.progressDisplay = []() -> std::unique_ptr<ReportProgress> {
        // the status window only exists in a widget application
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return nullptr;
        return std::make_unique<StatusWindow>(QApplication::activeWindow());
    };
}

QString choosePrinter(const InstalledPrinters& installed) {
    const QStringList printers = installed.names();
    if (printers.isEmpty()) {
        UserDialogs::current().error(QStringLiteral("No hay impresoras instaladas!"));
        return {};
    }
    QString current = PrinterChoice::current();
    // A saved printer that is no longer installed falls back to the system default.
    if (!printers.contains(current))
        current = QPrinterInfo::defaultPrinterName();
    const QString chosen = UserDialogs::current().chooseItem(
        QStringLiteral("Configurar impresora"), QStringLiteral("&Impresora:"), printers, current);
    // An empty result means the dialog was cancelled, and the saved choice stays as it was.
    if (!chosen.isEmpty())
        PrinterChoice::set(chosen);
    return chosen;
}

} // namespace printui
