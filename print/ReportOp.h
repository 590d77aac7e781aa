#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <qnamespace.h>

// One drawing operation of a recorded print job. Every length is in inches from the
// top-left corner of the physical page; font sizes are in points.
struct ReportOp {
    enum class Kind {
        Line,     // (x1, y1) to (x2, y2) with the pen in force
        Rect,     // outline of the box (x1, y1)-(x2, y2) with the pen in force
        FillRect, // solid black box (x1, y1)-(x2, y2): the bars of a bar code
        Text,     // text left-aligned from x1, y1 is its baseline, in fontName/fontSize
        Bitmap    // image with its top-left corner at (x1, y1), scaled by scaleX/scaleY
    };

    Kind kind = Kind::Line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double penWidth = 0;                   // Line, Rect: pen width in points (0 = hairline)
    Qt::PenStyle penStyle = Qt::SolidLine; // Line, Rect
    QString text;                          // Text
    QString fontName;                      // Text
    double fontSize = 0;                   // Text, in points
    QImage image;                          // Bitmap
    double scaleX = 1, scaleY = 1;         // Bitmap

    // Bitmap: the size it is drawn at, in inches: the image's own resolution (96 dots per inch
    // when the file gives none) times the scale. Every output draws pictures this size.
    QSizeF bitmapSize() const;
    // Bitmap: the image as PNG bytes, for the outputs that embed pictures in their text.
    QByteArray bitmapPng() const;
};
