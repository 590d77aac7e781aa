#pragma once

#include "ui/GridWriter.h"

// A rich text document holding one table, the column widths as on screen; the cells'
// texts escaped by rtftext::escaped().
class RtfGridWriter : public GridWriter {
public:
    QString name() const override { return QStringLiteral("Texto con formato"); }
    QString extension() const override { return QStringLiteral("rtf"); }
    void writeTo(const GridTable& table, QIODevice& out) override;
};
