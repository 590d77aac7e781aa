#pragma once

#include "print/ReportSettings.h"

#include <QByteArray>
#include <QString>

class ReportDocument;

// Raw printer output (".prn"): the recorded job as a PostScript Level 2 program, ready to be
// sent to a printer as it stands. Texts use the standard printer fonts re-encoded to
// ISO Latin-1 (Helvetica for sans-serif faces and anything unknown, Times-Roman for serif
// faces, Courier for monospaced ones); characters outside Latin-1 print as '?'. Bitmaps go
// as RGB images. Copies, collate and duplex come from the settings.
class PostScriptWriter {
public:
    // Throws PrintError when the file cannot be written.
    static void write(const ReportDocument& document, const QString& fileName,
                      const ReportSettings& settings);
    static QByteArray toPostScript(const ReportDocument& document, const ReportSettings& settings);

    // The printer font for a font name ("Helvetica", "Times-Roman", "Courier").
    static QByteArray standardFont(const QString& fontName);
    // A PostScript string literal, parentheses included.
    static QByteArray stringLiteral(const QString& text);
};
