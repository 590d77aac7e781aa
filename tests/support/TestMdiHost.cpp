/*
 * Implements the test main window. The constructor puts an 80-pixel band across the top and a
 * 113-pixel column beside the MDI area, shows the window and registers it as the MdiHost instance.
 * The destructor closes the children before clearing that registration. The queries read the
 * area's subwindow list.
 */
#include "tests/support/TestMdiHost.h"

#include <QApplication>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

TestMdiHost::TestMdiHost(QSize size) {
    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* band = new QWidget;
    band->setFixedHeight(80);
    auto* column = new QWidget;
    column->setFixedWidth(113);
    grid->addWidget(band, 0, 0, 1, 2);
    grid->addWidget(column, 1, 0);
    grid->addWidget(area_ = new QMdiArea, 1, 1);
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("Mensaje:"));
    resize(size);
    show();
    MdiHost::setInstance(this);
}

TestMdiHost::~TestMdiHost() {
    closeAll();
    MdiHost::setInstance(nullptr);
}

QSize TestMdiHost::clientSize() const { return clientArea(*this).size(); }

int TestMdiHost::childCount() const { return int(area_->subWindowList().size()); }

// With no active subwindow, for example when nothing has been activated, the last window created
// is used. It is null when the area is empty.
QWidget* TestMdiHost::activeScreen() const {
    if (QMdiSubWindow* w = area_->activeSubWindow())
        return w->widget();
    const auto list = area_->subWindowList(QMdiArea::CreationOrder);
    return list.isEmpty() ? nullptr : list.last()->widget();
}

QWidget* TestMdiHost::childWidget(int i) const {
    const auto list = area_->subWindowList();
    // An index outside the list gives null rather than failing, so child<T>() gives null too.
    return i >= 0 && i < list.size() ? list[i]->widget() : nullptr;
}

void TestMdiHost::closeAll() {
    for (QMdiSubWindow* w : area_->subWindowList())
        w->close();
    // Flushes pending deferred deletions, so that children deleted after closing are gone when
    // this returns.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
