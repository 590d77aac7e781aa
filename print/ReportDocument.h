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

    QSizeF pageSize() const { return m_pageSize; }  // inches
    void setPageSize(QSizeF inches) { m_pageSize = inches; }

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    const QList<Page>& pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    const Page& page(int index) const { return m_pages.at(index); }

    void addPage() { m_pages.append(Page()); }
    // Appends to the last page, opening the first one when there is none yet.
    void add(const ReportOp& op);

    bool operator==(const ReportDocument& other) const;

private:
    QSizeF m_pageSize{8.5, 11.0};
    QString m_title;
    QList<Page> m_pages;
};
