#include "print/ReportSystem.h"

#include "print/PrintError.h"
#include "print/PrinterChoice.h"
#include "print/ReportCanvas.h"

#include <QPageSize>
#include <QPrinterInfo>

ReportSystem::ReportSystem() : m_renderers(ReportRenderers::standard()) {
    m_settings.printerName = PrinterChoice::current();
}

ReportSystem::~ReportSystem() = default;

void ReportSystem::selectPrinter(int index) {
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (index >= 0 && index < names.size())
        m_settings.printerName = names.at(index);
    else
        m_settings.printerName.clear();
}

void ReportSystem::setPaperSize(double widthInches, double heightInches) {
    if (widthInches > 0 && heightInches > 0 && widthInches <= ReportDocument::largestPage &&
        heightInches <= ReportDocument::largestPage)
        m_paperSize = QSizeF(widthInches, heightInches);
}

QSizeF ReportSystem::defaultPaperSize(const QString& printerName) {
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (!info.isNull()) {
        const QPageSize page = info.defaultPageSize();
        if (page.isValid()) {
            const QSizeF inches = page.size(QPageSize::Inch);
            if (inches.width() > 0 && inches.height() > 0)
                return inches;
        }
    }
    return QPageSize(QPageSize::Letter).size(QPageSize::Inch);
}

ReportDocument ReportSystem::record() { return recordJob(nullptr); }

ReportDocument ReportSystem::recordJob(ReportProgress* progress) {
    if (onBeforePrint)
        onBeforePrint(*this);

    ReportDocument document;
    document.setPageSize(m_paperSize.isValid() && !m_paperSize.isEmpty() ? m_paperSize
                                                                          : defaultPaperSize(m_settings.printerName));
    document.setTitle(m_title);
    ReportCanvas canvas(document);
    if (progress) {
        progress->begin(QStringLiteral("Generating page %p"));
        canvas.onNewPage = [progress](int page) { progress->setPage(page); };
    }
    if (onPrint)
        onPrint(canvas);
    return document;
}

bool ReportSystem::execute() {
    if (onSetup && !onSetup(*this))
        return false;

    std::unique_ptr<ReportProgress> display = progressDisplay ? progressDisplay() : nullptr;
    ReportProgress silent;
    ReportProgress& progress = display ? *display : silent;
    m_document = recordJob(&progress);
    output(progress);
    return true;
}

void ReportSystem::output(ReportProgress& progress) {
    const QString name = m_settings.outputName();
    const ReportRenderer* renderer = m_renderers.find(name);
    if (!renderer) {
        if (m_settings.destination == ReportSettings::Destination::File)
            throw PrintError(QStringLiteral("El formato elegido para el archivo %1 no está disponible.")
                                 .arg(m_settings.outputFileName.trimmed()));
        throw PrintError(QStringLiteral("La salida \"%1\" no está disponible en este programa.").arg(name));
    }
    renderer->render(m_document, m_settings, progress);
    progress.finish();
}
