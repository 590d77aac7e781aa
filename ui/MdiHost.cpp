/*
 * Keeps the registered MdiHost in a file-level pointer and works out a window's client area below
 * its menu bar.
 */
#include "ui/MdiHost.h"

#include <QMainWindow>

namespace {
MdiHost* current = nullptr;
}

MdiHost* MdiHost::instance() { return current; }

void MdiHost::setInstance(MdiHost* host) { current = host; }

QRect MdiHost::clientArea(const QMainWindow& window) {
    QRect r = window.rect();
    // A hidden menu bar takes no room, so the area then starts at the window's top.
    if (const QWidget* menu = window.menuWidget(); menu && menu->isVisible())
        r.setTop(menu->geometry().bottom() + 1);
    return r;
}
