#include "tests/support/TestMdiHost.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

TestMdiHost::TestMdiHost(QSize size) {
    setCentralWidget(area_ = new QMdiArea);
    resize(size);
    show();
    MdiHost::setInstance(this);
}

TestMdiHost::~TestMdiHost() {
    closeAll();
    MdiHost::setInstance(nullptr);
}

QSize TestMdiHost::clientSize() const { return area_->viewport()->size(); }

int TestMdiHost::childCount() const { return int(area_->subWindowList().size()); }

QWidget* TestMdiHost::activeScreen() const {
    if (QMdiSubWindow* w = area_->activeSubWindow())
        return w->widget();
    const auto list = area_->subWindowList(QMdiArea::CreationOrder);
    return list.isEmpty() ? nullptr : list.last()->widget();
}

QWidget* TestMdiHost::childWidget(int i) const {
    const auto list = area_->subWindowList();
    return i >= 0 && i < list.size() ? list[i]->widget() : nullptr;
}

void TestMdiHost::closeAll() {
    for (QMdiSubWindow* w : area_->subWindowList())
        w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
