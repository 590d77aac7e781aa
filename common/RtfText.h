#pragma once

#include <QByteArray>
#include <QString>

namespace rtftext {

// A text as it goes into an RTF document, pure 7-bit: backslashes and braces escaped, a tab as
// \tab, each line break (CR LF, LF or CR alone) as one \line, other control characters as a
// blank, and everything beyond ASCII as \uN? (one signed UTF-16 unit each, the question mark
// for readers without Unicode; the document declares \uc1).
QByteArray escaped(const QString& text);

} // namespace rtftext
