/*
 * A small, title-only tool window that shows a progress text with "%p" replaced by the page
 * number, appearing only once a job runs past a page count or a time. begin starts the clock and
 * shows page 1, setPage updates the text, and finish hides the window and stops the clock for the
 * next job.
 */
#include "printui/StatusWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

StatusWindow::StatusWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint), label_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Estado"));
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    label_->setMinimumWidth(220);
    label_->setAlignment(Qt::AlignCenter);
    layout->addWidget(label_);
}

QString StatusWindow::format(const QString& pattern, int page) {
    QString text = pattern;
    // Every "%p" is replaced: "Página %p" with page 3 gives "Página 3".
    return text.replace(QLatin1String("%p"), QString::number(page));
}

void StatusWindow::begin(const QString& pattern) {
    pattern_ = pattern;
    // A clock still running from an earlier begin with no finish keeps its start time.
    if (!clock_.isValid())
        clock_.start();
    setPage(1);
}

void StatusWindow::setPage(int page) {
    page_ = page;
    label_->setText(format(pattern_, page));
    // The window stays hidden until a threshold passes; once shown, it stays until finish.
    if (!isVisible() && (page > showAfterPages || clock_.elapsed() > showAfterMs))
        show();
    if (isVisible()) {
        // Events other than user input are processed, so the window paints during a long job
        // without letting the user act in the meantime.
        label_->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void StatusWindow::finish() {
    hide();
    clock_.invalidate();
}

QString StatusWindow::text() const { return label_->text(); }
