#pragma once

#include "print/ReportDocument.h"
#include "print/ReportSettings.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ReportCanvas;
class ReportRenderer;
class QWidget;
class StatusWindow;

// One print run of the code-driven print engine:
//   set-up step (the print options dialog; false = cancelled, nothing printed),
//   before-print hook (printer, paper, title),
//   print hook (everything drawn on the canvas, recorded once),
//   output of the recorded job to the destination of the settings.
// A status window "Estado" follows long jobs ("Generating page %p", "Printing page %p").
class ReportSystem {
public:
    ReportSystem();
    ~ReportSystem();
    ReportSystem(const ReportSystem&) = delete;
    ReportSystem& operator=(const ReportSystem&) = delete;

    // The file renderers, in the order they were created: PDF, HTML, RTF, plain text.
    const std::vector<std::unique_ptr<ReportRenderer>>& renderers() const { return m_renderers; }

    ReportSettings& settings() { return m_settings; }
    const ReportSettings& settings() const { return m_settings; }

    // --- what the before-print hook may set ---
    // Index into QPrinterInfo::availablePrinterNames(); -1 leaves the default printer.
    void selectPrinter(int index);
    // Sizes of 0 or less, or beyond ReportDocument::largestPage, keep the paper in force.
    void setPaperSize(double widthInches, double heightInches);
    QSizeF paperSize() const { return m_paperSize; }
    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }

    std::function<bool(ReportSystem&)> onSetup;   // empty = no set-up step
    std::function<void(ReportSystem&)> onBeforePrint;
    std::function<void(ReportCanvas&)> onPrint;

    // Shows the recorded job in the preview window ("Vista preliminar"); tests replace it.
    std::function<void(const ReportDocument&)> showPreview;

    // Runs the job. False when the set-up step was cancelled. Output failures throw
    // PrintError with a Spanish message.
    bool execute();

    // The job recorded by the last execute() (also kept after output).
    const ReportDocument& document() const { return m_document; }

    // Records the job only (hooks without set-up and output): used by previews and tests.
    ReportDocument record();

    // Paper used when the before-print hook sets none: the selected printer's page, else Letter.
    static QSizeF defaultPaperSize(const QString& printerName);

private:
    void output();
    ReportDocument recordJob();

    std::vector<std::unique_ptr<ReportRenderer>> m_renderers;
    ReportSettings m_settings;
    QSizeF m_paperSize;       // empty = printer's default page
    QString m_title;
    ReportDocument m_document;
    StatusWindow* m_status = nullptr;   // only while execute() runs
};
