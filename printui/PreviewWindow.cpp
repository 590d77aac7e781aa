/*
 * Shows a copy of a recorded document one page at a time in a scroll area, with buttons and keys
 * for paging, stepping the zoom through a fixed list, printing and closing. Every page or zoom
 * change goes through showPage or setZoom, which pass the value to the PreviewPage and call
 * refresh to update the labels and enable or disable the buttons. Printing copies the chosen pages
 * into a new document and hands it, with the dialog's settings, to ReportPrinter.
 */
#include "printui/PreviewWindow.h"

#include "common/UserDialogs.h"
#include "print/PrintError.h"
#include "print/ReportPrinter.h"
#include "printui/PreviewPage.h"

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

// Zoom steps in ascending order, as the binary searches in zoomIn and zoomOut require.
constexpr std::array<int, 9> kZooms{25, 50, 75, 100, 125, 150, 200, 300, 400};

QToolButton* toolButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // The buttons take no focus, so the dialog keeps keyboard focus for the page and zoom keys.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The page on a grey ground, centred, scrolled when larger than the window.
QScrollArea* pageScroller(QWidget* page, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setWidget(page);
    // The page widget keeps its fixed size, and the scroll area shows scroll bars when the page is
    // larger than the view.
    scroll->setWidgetResizable(false);
    QPalette palette = scroll->palette();
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    scroll->setPalette(palette);
    return scroll;
}

} // namespace

PreviewWindow::PreviewWindow(const ReportDocument& document, QWidget* parent)
    : QDialog(parent), document_(document) {
    setWindowTitle(QStringLiteral("Vista preliminar"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // An empty document gets one blank page, so pageCount() - 1 is never negative in showPage's
    // clamp or in the labels.
    if (document_.pageCount() == 0)
        document_.addPage();

    auto* bar = buildToolBar();
    // The page refers to the window's own copy of the document, which lives as long as the window.
    page_ = new PreviewPage(document_);
    scroll_ = pageScroller(page_, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    resize(800, 600);
    refresh();
}

// Print, the page buttons, the zoom buttons and close, wired to their actions.
QHBoxLayout* PreviewWindow::buildToolBar() {
    auto* printButton = toolButton(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), this);
    first_ = toolButton(QStringLiteral("|<"), QStringLiteral("Primera página"), this);
    prior_ = toolButton(QStringLiteral("<"), QStringLiteral("Página anterior"), this);
    pageLabel_ = new QLabel(this);
    next_ = toolButton(QStringLiteral(">"), QStringLiteral("Página siguiente"), this);
    last_ = toolButton(QStringLiteral(">|"), QStringLiteral("Última página"), this);
    zoomOut_ = toolButton(QStringLiteral("-"), QStringLiteral("Reducir"), this);
    zoomLabel_ = new QLabel(this);
    zoomIn_ = toolButton(QStringLiteral("+"), QStringLiteral("Ampliar"), this);
    auto* closeButton = toolButton(QStringLiteral("Cerrar"), QStringLiteral("Cerrar (Esc)"), this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(printButton);
    bar->addSpacing(12);
    bar->addWidget(first_);
    bar->addWidget(prior_);
    bar->addWidget(pageLabel_);
    bar->addWidget(next_);
    bar->addWidget(last_);
    bar->addSpacing(12);
    bar->addWidget(zoomOut_);
    bar->addWidget(zoomLabel_);
    bar->addWidget(zoomIn_);
    bar->addStretch();
    bar->addWidget(closeButton);

    connect(printButton, &QToolButton::clicked, this, &PreviewWindow::print);
    connect(first_, &QToolButton::clicked, this, &PreviewWindow::firstPage);
    connect(prior_, &QToolButton::clicked, this, &PreviewWindow::priorPage);
    connect(next_, &QToolButton::clicked, this, &PreviewWindow::nextPage);
    connect(last_, &QToolButton::clicked, this, &PreviewWindow::lastPage);
    connect(zoomIn_, &QToolButton::clicked, this, &PreviewWindow::zoomIn);
    connect(zoomOut_, &QToolButton::clicked, this, &PreviewWindow::zoomOut);
    // Close rejects the dialog, as Esc does.
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
    return bar;
}

void PreviewWindow::showDocument(const ReportDocument& document, QWidget* parent) {
    // exec blocks until the dialog closes, and the window is destroyed on return.
    PreviewWindow window(document, parent);
    window.exec();
}

int PreviewWindow::currentPage() const { return page_->pageIndex(); }

int PreviewWindow::zoom() const { return page_->zoom(); }

QString PreviewWindow::pageText() const { return pageLabel_->text(); }

void PreviewWindow::showPage(int index) {
    // Out-of-range indexes are clamped: -1 becomes page 0, and pageCount() becomes the last page.
    page_->setPageIndex(std::clamp(index, 0, pageCount() - 1));
    refresh();
}

void PreviewWindow::firstPage() { showPage(0); }

void PreviewWindow::priorPage() { showPage(currentPage() - 1); }

void PreviewWindow::nextPage() { showPage(currentPage() + 1); }

void PreviewWindow::lastPage() { showPage(pageCount() - 1); }

void PreviewWindow::zoomIn() {
    // Takes the first step above the current zoom: 100 gives 125, and 110, which is not a listed
    // step, also gives 125.
    const auto next = std::upper_bound(kZooms.begin(), kZooms.end(), zoom());
    if (next != kZooms.end())
        setZoom(*next);
}

void PreviewWindow::zoomOut() {
    // Takes the step just below: for zoom 100 lower_bound finds 100, so 75 is chosen; for 110 it
    // finds 125, so 100 is chosen.
    const auto at = std::lower_bound(kZooms.begin(), kZooms.end(), zoom());
    if (at != kZooms.begin())
        setZoom(*(at - 1));
}

void PreviewWindow::setZoom(int percent) {
    page_->setZoom(percent);
    refresh();
}

void PreviewWindow::refresh() {
    const int page = currentPage();
    // Pages are shown counting from 1: index 0 of 3 pages reads "Página 1 de 3".
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(page + 1).arg(pageCount()));
    zoomLabel_->setText(QStringLiteral("%1 %").arg(zoom()));
    first_->setEnabled(page > 0);
    prior_->setEnabled(page > 0);
    next_->setEnabled(page < pageCount() - 1);
    last_->setEnabled(page < pageCount() - 1);
    // Buttons at an end of the zoom list or the page range are disabled, so a click never asks for
    // a step that does not exist.
    zoomOut_->setEnabled(zoom() > kZooms.front());
    zoomIn_->setEnabled(zoom() < kZooms.back());
}

void PreviewWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document_.title());
    // The dialog offers pages 1 to pageCount, numbered as in the page label.
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;

    ReportSettings settings;
    settings.printerName = printer.printerName();
    settings.copies = printer.copyCount();
    settings.collate = printer.collateCopies();
    // Any duplex mode other than the two edges, DuplexAuto included, is mapped to one-sided
    // printing.
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
        settings.duplex = ReportSettings::Duplex::LongEdge;
        break;
    case QPrinter::DuplexShortSide:
        settings.duplex = ReportSettings::Duplex::ShortEdge;
        break;
    default:
        settings.duplex = ReportSettings::Duplex::None;
        break;
    }

    ReportDocument chosen;
    chosen.setPageSize(document_.pageSize());
    chosen.setTitle(document_.title());
    int from = 1, to = pageCount();
    // A toPage of 0 is taken as the last page, so 2 to 0 on 5 pages prints 2 to 5; any range other
    // than a page range or the current page prints every page.
    if (printer.printRange() == QPrinter::PageRange) {
        from = std::max(1, printer.fromPage());
        to = std::min(pageCount(), printer.toPage() > 0 ? printer.toPage() : pageCount());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = currentPage() + 1;
    }
    // Dialog page numbers start at 1, hence i - 1 as the index.
    for (int i = from; i <= to; ++i) {
        chosen.addPage();
        for (const ReportOp& op : document_.page(i - 1))
            chosen.add(op);
    }
    // A range whose start lies past its end adds no pages, and then nothing is printed.
    if (chosen.pageCount() == 0)
        return;
    try {
        ReportPrinter::print(chosen, settings);
    } catch (const PrintError& error) {
        // A print error is shown in a message and the preview stays open.
        UserDialogs::current().error(error.message());
    }
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    // Only keys with no modifier, or from the keypad, are handled here; everything else, Esc
    // included, goes to QDialog.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_PageDown:
            nextPage();
            return;
        case Qt::Key_PageUp:
            priorPage();
            return;
        case Qt::Key_Home:
            firstPage();
            return;
        case Qt::Key_End:
            lastPage();
            return;
        case Qt::Key_Plus:
            zoomIn();
            return;
        case Qt::Key_Minus:
            zoomOut();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}
