#pragma once

#include "print/ReportOp.h"

#include <QList>
#include <QSizeF>
#include <QString>

// A print job recorded once as pages of drawing operations; every renderer reads the same
// document, so the printer, the preview and each file show the same thing.
class ReportDocument {
public:
    using Page = QList<ReportOp>;

    // No output takes paper longer than this on either side, in inches.
    static constexpr double largestPage = 1000;

    QSizeF pageSize() const { return pageSize_; } // inches
    void setPageSize(QSizeF inches) { pageSize_ = inches; }

    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    const QList<Page>& pages() const { return pages_; }
    int pageCount() const { return int(pages_.size()); }
    const Page& page(int index) const { return pages_.at(index); }

    void addPage() { pages_.append(Page()); }
    // Appends to the last page, opening the first one when there is none yet.
    void add(const ReportOp& op);

    bool operator==(const ReportDocument& other) const;

private:
    QSizeF pageSize_{8.5, 11.0};
    QString title_;
    QList<Page> pages_;
};
