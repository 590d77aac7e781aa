#include "print/ReportSystem.h"

#include "print/FileRenderers.h"
#include "print/PostScriptWriter.h"
#include "print/PreviewWindow.h"
#include "print/PrintError.h"
#include "print/ReportCanvas.h"
#include "print/ReportPrinter.h"
#include "print/ReportRenderer.h"
#include "print/SnapshotFile.h"
#include "print/StatusWindow.h"

#include <QApplication>
#include <QPageSize>
#include <QPrinterInfo>

#include <memory>

ReportSystem::ReportSystem()
    : m_renderers(createFileRenderers())
{
}

ReportSystem::~ReportSystem() = default;

void ReportSystem::selectPrinter(int index)
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (index >= 0 && index < names.size())
        m_settings.printerName = names.at(index);
    else
        m_settings.printerName.clear();
}

void ReportSystem::setPaperSize(double widthInches, double heightInches)
{
    if (widthInches > 0 && heightInches > 0 && widthInches <= ReportDocument::largestPage
        && heightInches <= ReportDocument::largestPage)
        m_paperSize = QSizeF(widthInches, heightInches);
}

QSizeF ReportSystem::defaultPaperSize(const QString& printerName)
{
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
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

ReportDocument ReportSystem::record()
{
    return recordJob();
}

ReportDocument ReportSystem::recordJob()
{
    if (onBeforePrint)
        onBeforePrint(*this);

    ReportDocument document;
    document.setPageSize(m_paperSize.isValid() && !m_paperSize.isEmpty() ? m_paperSize
                                                                          : defaultPaperSize(m_settings.printerName));
    document.setTitle(m_title);
    ReportCanvas canvas(document);
    if (m_status) {
        m_status->begin(QStringLiteral("Generating page %p"));
        StatusWindow* status = m_status;
        canvas.onNewPage = [status](int page) { status->setPage(page); };
    }
    if (onPrint)
        onPrint(canvas);
    return document;
}

bool ReportSystem::execute()
{
    if (onSetup && !onSetup(*this))
        return false;

    // The status window only exists in a widget application.
    std::unique_ptr<StatusWindow> status;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        status = std::make_unique<StatusWindow>(QApplication::activeWindow());
    m_status = status.get();
    struct Reset {
        StatusWindow*& pointer;
        ~Reset() { pointer = nullptr; }
    } reset{m_status};

    m_document = recordJob();
    output();
    return true;
}

void ReportSystem::output()
{
    switch (m_settings.destination) {
    case ReportSettings::Destination::Printer: {
        StatusWindow* status = m_status;
        if (status)
            status->begin(QStringLiteral("Printing page %p"));
        ReportPrinter::print(m_document, m_settings, [status](int page) {
            if (status)
                status->setPage(page);
        });
        if (status)
            status->finish();
        return;
    }
    case ReportSettings::Destination::Preview:
        if (m_status)
            m_status->finish();
        if (showPreview)
            showPreview(m_document);
        else
            PreviewWindow::showDocument(m_document, QApplication::activeWindow());
        return;
    case ReportSettings::Destination::File:
        break;
    }

    const QString fileName = m_settings.outputFileName.trimmed();
    if (fileName.isEmpty())
        throw PrintError(QStringLiteral("Indique el nombre del archivo de salida."));
    switch (m_settings.fileKind) {
    case ReportSettings::FileKind::Snapshot:
        SnapshotFile::write(m_document, fileName);
        break;
    case ReportSettings::FileKind::NativePrinter:
        PostScriptWriter::write(m_document, fileName, m_settings);
        break;
    case ReportSettings::FileKind::Renderer:
        if (m_settings.rendererIndex < 0 || m_settings.rendererIndex >= int(m_renderers.size()))
            throw PrintError(QStringLiteral("El formato elegido para el archivo %1 no está disponible.").arg(fileName));
        m_renderers.at(std::size_t(m_settings.rendererIndex))->write(m_document, fileName);
        break;
    }
    if (m_status)
        m_status->finish();
}
