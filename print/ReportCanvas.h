#pragma once

#include "print/ReportDocument.h"

#include <QImage>
#include <QString>

#include <functional>

// The drawing side of a print job, as the print hook sees it. Positions in inches. Every
// call is recorded into the document; nothing is drawn until a renderer reads it. The
// document always has a current page: the first one is opened with the canvas.
class ReportCanvas {
public:
    explicit ReportCanvas(ReportDocument& document);

    // Full physical page, inches.
    double pageWidth() const;
    double pageHeight() const;

    // Font, pen and current position back to the engine's defaults
    // (Arial 10 pt, solid pen width 1, position 0,0).
    void resetDefaults();

    void setPen(Qt::PenStyle style, double width);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void rectangle(double x1, double y1, double x2, double y2);
    void fillRect(double x1, double y1, double x2, double y2);
    void printBitmap(double x, double y, double scaleX, double scaleY, const QImage& image);
    // A size of 0 or less keeps the font in force.
    void setFont(const QString& name, double size);
    QString fontName() const { return fontName_; }
    double fontSize() const { return fontSize_; }
    // Left-aligned from x, y is the baseline.
    void printText(double x, double y, const QString& text);
    void newPage();

    ReportDocument& document() { return document_; }

    // Called with the number of the page just opened (2, 3, ...): the status window.
    std::function<void(int)> onNewPage;

private:
    // Adds a line or box drawn with the pen in force.
    void addStroked(ReportOp op);

    ReportDocument& document_;
    QString fontName_;
    double fontSize_ = 10;
    double penWidth_ = 1;
    Qt::PenStyle penStyle_ = Qt::SolidLine;
    double x_ = 0, y_ = 0;
};
