#pragma once

#include "print/ReportDocument.h"

#include <QWidget>

// One recorded page drawn on screen as white paper at a zoom, at the screen's logical
// resolution (100 % = the page's real size).
class PreviewPage : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPage(const ReportDocument& document, QWidget* parent = nullptr);

    void setPageIndex(int index);
    int pageIndex() const { return index_; }
    void setZoom(int percent);
    int zoom() const { return zoom_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double dotsPerInchX() const;
    double dotsPerInchY() const;
    QSize pageSizePixels() const;

    const ReportDocument& document_;
    int index_ = 0;
    int zoom_ = 100;
};
