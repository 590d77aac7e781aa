#pragma once

#include <QRect>
#include <QSize>

class QMainWindow;
class QMdiArea;
class QWidget;

// What screens need of the main window to place themselves: its MDI area,
// the size of its client area and the number of open child windows.
class MdiHost {
public:
    virtual ~MdiHost() = default;
    virtual QMdiArea* mdiArea() const = 0;
    // The main window's whole client area (below its menu bar: the header band, the button
    // column, the MDI area and the status bar), which the placement formulas start from.
    virtual QSize clientSize() const = 0;
    virtual int childCount() const = 0;

    // The client area of `window`, in its own coordinates.
    static QRect clientArea(const QMainWindow& window);

    // The main window, once it exists.
    static MdiHost* instance();
    static void setInstance(MdiHost* host);
};
