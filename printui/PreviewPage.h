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
    int pageIndex() const { return m_index; }
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double dotsPerInchX() const;
    double dotsPerInchY() const;
    QSize pageSizePixels() const;

    const ReportDocument& m_document;
    int m_index = 0;
    int m_zoom = 100;
};
