#pragma once

#include "print/InstalledPrinters.h"
#include "print/ReportDocument.h"
#include "print/ReportRenderers.h"
#include "print/ReportSettings.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class ReportCanvas;

// One print run of the code-driven print engine:
//   set-up step (the print options dialog; false = cancelled, nothing printed),
//   before-print hook (printer, paper, title),
//   print hook (everything drawn on the canvas, recorded once),
//   output of the recorded job through the renderer the settings name.
// The engine opens no window: the preview output and the progress display ("Estado") come
// from the print windows (printui::attach), which a program with windows adds to each run.
class ReportSystem {
public:
    ReportSystem();
    ~ReportSystem();
    ReportSystem(const ReportSystem&) = delete;
    ReportSystem& operator=(const ReportSystem&) = delete;

    // The outputs this run can choose from; the engine's own unless more are added.
    ReportRenderers& renderers() { return renderers_; }
    const ReportRenderers& renderers() const { return renderers_; }

    ReportSettings& settings() { return settings_; }
    const ReportSettings& settings() const { return settings_; }

    // --- what the before-print hook may set ---
    // The printers this run may go to (the workstation's).
    InstalledPrinters printers;

    // Index into printers.names(); -1 leaves the default printer.
    void selectPrinter(int index);
    // Sizes of 0 or less, or beyond ReportDocument::largestPage, keep the paper in force.
    void setPaperSize(double widthInches, double heightInches);
    QSizeF paperSize() const { return paperSize_; }
    void setTitle(const QString& title) { title_ = title; }
    QString title() const { return title_; }

    std::function<bool(ReportSystem&)> onSetup; // empty = no set-up step
    std::function<void(ReportSystem&)> onBeforePrint;
    std::function<void(ReportCanvas&)> onPrint;

    // Makes the progress display of one execute(); empty = none.
    std::function<std::unique_ptr<ReportProgress>()> progressDisplay;

    // Runs the job. False when the set-up step was cancelled. Output failures throw
    // PrintError with a Spanish message.
    bool execute();

    // The job recorded by the last execute() (also kept after output).
    const ReportDocument& document() const { return document_; }

    // Records the job only (hooks without set-up and output): used by previews and tests.
    ReportDocument record();

    // Paper used when the before-print hook sets none: the selected printer's page, else Letter.
    static QSizeF defaultPaperSize(const QString& printerName);

private:
    void output(ReportProgress& progress);
    ReportDocument recordJob(ReportProgress* progress);

    ReportRenderers renderers_;
    ReportSettings settings_;
    QSizeF paperSize_; // empty = printer's default page
    QString title_;
    ReportDocument document_;
};
