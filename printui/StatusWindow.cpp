#include "printui/StatusWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

StatusWindow::StatusWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , m_label(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Estado"));
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    m_label->setMinimumWidth(220);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
}

QString StatusWindow::format(const QString& pattern, int page)
{
    QString text = pattern;
    return text.replace(QLatin1String("%p"), QString::number(page));
}

void StatusWindow::begin(const QString& pattern)
{
    m_pattern = pattern;
    if (!m_clock.isValid())
        m_clock.start();
    setPage(1);
}

void StatusWindow::setPage(int page)
{
    m_page = page;
    m_label->setText(format(m_pattern, page));
    if (!isVisible() && (page > showAfterPages || m_clock.elapsed() > showAfterMs))
        show();
    if (isVisible()) {
        m_label->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void StatusWindow::finish()
{
    hide();
    m_clock.invalidate();
}

QString StatusWindow::text() const
{
    return m_label->text();
}
