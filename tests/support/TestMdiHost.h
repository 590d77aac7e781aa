#pragma once

#include "ui/MdiHost.h"

#include <QMainWindow>

class QMdiArea;

// A main window stand-in: an MDI area the screens open in, beside a header band and a
// button column of the main window's sizes (the placement formulas leave room for them),
// shown and set as the program's host for as long as it lives.
class TestMdiHost : public QMainWindow, public MdiHost {
public:
    explicit TestMdiHost(QSize size = QSize(1024, 768));
    ~TestMdiHost() override;

    QMdiArea* mdiArea() const override { return area_; }
    QSize clientSize() const override;
    int childCount() const override;

    // The screen of the active child window, or of the last one opened.
    QWidget* activeScreen() const;
    // The screen of the i-th child window (in the area's order) as a T.
    template <class T> T* child(int i) const { return qobject_cast<T*>(childWidget(i)); }
    QWidget* childWidget(int i) const;
    // Closes every child window and lets their deletions run.
    void closeAll();

private:
    QMdiArea* area_;
};
