#include "printui/PreviewWindow.h"

#include "common/UserDialogs.h"
#include "printui/PreviewPage.h"
#include "print/PrintError.h"
#include "print/ReportPrinter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 9> kZooms{25, 50, 75, 100, 125, 150, 200, 300, 400};

QToolButton* toolButton(const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

PreviewWindow::PreviewWindow(const ReportDocument& document, QWidget* parent)
    : QDialog(parent)
    , m_document(document)
{
    setWindowTitle(QStringLiteral("Vista preliminar"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (m_document.pageCount() == 0)
        m_document.addPage();

    auto* printButton = toolButton(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), this);
    m_first = toolButton(QStringLiteral("|<"), QStringLiteral("Primera página"), this);
    m_prior = toolButton(QStringLiteral("<"), QStringLiteral("Página anterior"), this);
    m_pageLabel = new QLabel(this);
    m_next = toolButton(QStringLiteral(">"), QStringLiteral("Página siguiente"), this);
    m_last = toolButton(QStringLiteral(">|"), QStringLiteral("Última página"), this);
    m_zoomOut = toolButton(QStringLiteral("-"), QStringLiteral("Reducir"), this);
    m_zoomLabel = new QLabel(this);
    m_zoomIn = toolButton(QStringLiteral("+"), QStringLiteral("Ampliar"), this);
    auto* closeButton = toolButton(QStringLiteral("Cerrar"), QStringLiteral("Cerrar (Esc)"), this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(printButton);
    bar->addSpacing(12);
    bar->addWidget(m_first);
    bar->addWidget(m_prior);
    bar->addWidget(m_pageLabel);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addSpacing(12);
    bar->addWidget(m_zoomOut);
    bar->addWidget(m_zoomLabel);
    bar->addWidget(m_zoomIn);
    bar->addStretch();
    bar->addWidget(closeButton);

    m_page = new PreviewPage(m_document);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_page);
    m_scroll->setWidgetResizable(false);
    QPalette palette = m_scroll->palette();
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    m_scroll->setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(printButton, &QToolButton::clicked, this, &PreviewWindow::print);
    connect(m_first, &QToolButton::clicked, this, &PreviewWindow::firstPage);
    connect(m_prior, &QToolButton::clicked, this, &PreviewWindow::priorPage);
    connect(m_next, &QToolButton::clicked, this, &PreviewWindow::nextPage);
    connect(m_last, &QToolButton::clicked, this, &PreviewWindow::lastPage);
    connect(m_zoomIn, &QToolButton::clicked, this, &PreviewWindow::zoomIn);
    connect(m_zoomOut, &QToolButton::clicked, this, &PreviewWindow::zoomOut);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);

    resize(800, 600);
    refresh();
}

void PreviewWindow::showDocument(const ReportDocument& document, QWidget* parent)
{
    PreviewWindow window(document, parent);
    window.exec();
}

int PreviewWindow::currentPage() const
{
    return m_page->pageIndex();
}

int PreviewWindow::zoom() const
{
    return m_page->zoom();
}

QString PreviewWindow::pageText() const
{
    return m_pageLabel->text();
}

void PreviewWindow::showPage(int index)
{
    m_page->setPageIndex(std::clamp(index, 0, pageCount() - 1));
    refresh();
}

void PreviewWindow::firstPage()
{
    showPage(0);
}

void PreviewWindow::priorPage()
{
    showPage(currentPage() - 1);
}

void PreviewWindow::nextPage()
{
    showPage(currentPage() + 1);
}

void PreviewWindow::lastPage()
{
    showPage(pageCount() - 1);
}

void PreviewWindow::zoomIn()
{
    const auto next = std::upper_bound(kZooms.begin(), kZooms.end(), zoom());
    if (next != kZooms.end())
        setZoom(*next);
}

void PreviewWindow::zoomOut()
{
    const auto at = std::lower_bound(kZooms.begin(), kZooms.end(), zoom());
    if (at != kZooms.begin())
        setZoom(*(at - 1));
}

void PreviewWindow::setZoom(int percent)
{
    m_page->setZoom(percent);
    refresh();
}

void PreviewWindow::refresh()
{
    const int page = currentPage();
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(page + 1).arg(pageCount()));
    m_zoomLabel->setText(QStringLiteral("%1 %").arg(zoom()));
    m_first->setEnabled(page > 0);
    m_prior->setEnabled(page > 0);
    m_next->setEnabled(page < pageCount() - 1);
    m_last->setEnabled(page < pageCount() - 1);
    m_zoomOut->setEnabled(zoom() > kZooms.front());
    m_zoomIn->setEnabled(zoom() < kZooms.back());
}

void PreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document.title());
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;

    ReportSettings settings;
    settings.printerName = printer.printerName();
    settings.copies = printer.copyCount();
    settings.collate = printer.collateCopies();
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: settings.duplex = ReportSettings::Duplex::LongEdge; break;
    case QPrinter::DuplexShortSide: settings.duplex = ReportSettings::Duplex::ShortEdge; break;
    default: settings.duplex = ReportSettings::Duplex::None; break;
    }

    ReportDocument chosen;
    chosen.setPageSize(m_document.pageSize());
    chosen.setTitle(m_document.title());
    int from = 1, to = pageCount();
    if (printer.printRange() == QPrinter::PageRange) {
        from = std::max(1, printer.fromPage());
        to = std::min(pageCount(), printer.toPage() > 0 ? printer.toPage() : pageCount());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = currentPage() + 1;
    }
    for (int i = from; i <= to; ++i) {
        chosen.addPage();
        for (const ReportOp& op : m_document.page(i - 1))
            chosen.add(op);
    }
    if (chosen.pageCount() == 0)
        return;
    try {
        ReportPrinter::print(chosen, settings);
    } catch (const PrintError& error) {
        UserDialogs::current().error(error.message());
    }
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_PageDown: nextPage(); return;
        case Qt::Key_PageUp: priorPage(); return;
        case Qt::Key_Home: firstPage(); return;
        case Qt::Key_End: lastPage(); return;
        case Qt::Key_Plus: zoomIn(); return;
        case Qt::Key_Minus: zoomOut(); return;
        default: break;
        }
    }
    QDialog::keyPressEvent(event);
}
