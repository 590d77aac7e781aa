/*
 * Appends operations to the last page and compares whole documents by page size, title, then each
 * page's operations in order, field by field. The comparison depends on order, so the same drawing
 * recorded in a different sequence compares unequal.
 */
#include "print/ReportDocument.h"

namespace {

// Compares every field, the image included, even fields that the op's kind does not use.
bool sameOp(const ReportOp& a, const ReportOp& b) {
    return a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.penWidth == b.penWidth && a.penStyle == b.penStyle && a.text == b.text &&
           a.fontName == b.fontName && a.fontSize == b.fontSize && a.image == b.image &&
           a.scaleX == b.scaleX && a.scaleY == b.scaleY;
}

} // namespace

void ReportDocument::add(const ReportOp& op) {
    if (pages_.isEmpty())
        addPage();
    pages_.last().append(op);
}

bool ReportDocument::operator==(const ReportDocument& other) const {
    if (pageSize_ != other.pageSize_ || title_ != other.title_ || pages_.size() != other.pages_.size())
        return false;
    for (qsizetype p = 0; p < pages_.size(); ++p) {
        const Page& mine = pages_.at(p);
        const Page& theirs = other.pages_.at(p);
        if (mine.size() != theirs.size())
            return false;
        for (qsizetype i = 0; i < mine.size(); ++i)
            if (!sameOp(mine.at(i), theirs.at(i)))
                return false;
    }
    return true;
}
