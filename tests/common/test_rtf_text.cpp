// The one RTF escaper, shared by the grid's RTF export and the print engine's RTF output.
#include "common/RtfText.h"

#include <gtest/gtest.h>

TEST(RtfText, HostileTextsComeOutAsSevenBitRtf) {
    struct Case {
        QString text;
        QByteArray rtf;
    };
    const Case cases[] = {
        {QString(), ""},
        {QStringLiteral("O'Brien \"entre comillas\""), "O'Brien \"entre comillas\""},
        {QStringLiteral("{\\rtf1 \\par}"), "\\{\\\\rtf1 \\\\par\\}"},
        {QStringLiteral("C:\\datos\\}{"), "C:\\\\datos\\\\\\}\\{"},
        {QStringLiteral("Peña Ángela ü"), "Pe\\u241?a \\u193?ngela \\u252?"},
        {QStringLiteral("€ 10%"), "\\u8364? 10%"},
        // line breaks: CR LF, LF and CR alike give one \line each
        {QStringLiteral("uno\r\ndos\nres\rcuatro"), "uno\\line dos\\line res\\line cuatro"},
        {QStringLiteral("\r\n\r\n"), "\\line \\line "},
        {QStringLiteral("\n\r"), "\\line \\line "},
        {QStringLiteral("a\tb"), "a\\tab b"},
        // other control characters are blanks
        {QStringLiteral("a") + QChar(0x01) + QChar(0x1b) + QChar(0x7f) + QStringLiteral("b"), "a   b"},
        // beyond Latin: each UTF-16 unit as a signed number, surrogate pairs included
        {QStringLiteral("日本"), "\\u26085?\\u26412?"},
        {QStringLiteral("Ωμέγα"), "\\u937?\\u956?\\u941?\\u947?\\u945?"},
        {QStringLiteral("😀"), "\\u-10179?\\u-8704?"},
    };
    for (const Case& c : cases) {
        const QByteArray out = rtftext::escaped(c.text);
        EXPECT_EQ(out, c.rtf) << c.text.toStdString();
        for (const char ch : out)
            EXPECT_TRUE(uchar(ch) >= 0x20 && uchar(ch) < 0x7f) << c.text.toStdString();
    }
}
