// The readers of SERVIDORES.cfg and impresoras.cfg: their line rules, and bounds that hold
// whatever the file holds.
#include "common/ConfigFiles.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QStringList servidores(const QByteArray& bytes) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return configfiles::servidores(b);
}

QString impresora(const QByteArray& bytes, const QString& logica) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly | QIODevice::Text);
    return configfiles::impresora(b, logica);
}

} // namespace

TEST(ConfigFiles, ServidoresLineRules) {
    struct Caso {
        QByteArray archivo;
        QStringList lineas;
    } casos[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rXb\n", {"a", "b"}},      // the byte after a carriage return is dropped, whatever it is
        {"a\n\nb\n", {"a", "", "b"}}, // an empty line is an empty item
        {"a\nsin fin", {"a"}},        // an unterminated last line is not taken
        {"", {}},
        {"dbhost/3050:/srv/ñandú\n", {"dbhost/3050:/srv/ñandú"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(servidores(c.archivo), c.lineas) << c.archivo.toStdString();
}

TEST(ConfigFiles, ServidoresBoundedWhateverTheFile) {
    const QStringList largas = servidores(QByteArray(100000, 'x') + "\nb\n");
    ASSERT_EQ(largas.size(), 2);
    EXPECT_EQ(largas[0], QString(configfiles::kLargoServidor, QLatin1Char('x')));
    EXPECT_EQ(largas[1], QStringLiteral("b"));
    // multibyte characters are cut by characters, not bytes
    EXPECT_EQ(servidores(QByteArray("ñ").repeated(400) + "\n").value(0).size(), configfiles::kLargoServidor);
    EXPECT_EQ(servidores(QByteArray("x\n").repeated(5000)).size(), configfiles::kMaxServidores);
}

TEST(ConfigFiles, ImpresoraFirstLineGivingAName) {
    const QByteArray archivo = "OTRAETQ,Primera\r\nETQ,\r\nETQ,Zebra ZD420\r\n";
    EXPECT_EQ(impresora(archivo, QStringLiteral("ETQ")),
              QStringLiteral("Primera")); // found anywhere in the line
    EXPECT_EQ(impresora("ETQ,\nETQ,Zebra\n", QStringLiteral("ETQ")), QStringLiteral("Zebra"));
    EXPECT_EQ(impresora("FACTURAS,HP\n", QStringLiteral("ETQ")), QString());
    EXPECT_EQ(impresora("ETQ,Sin fin de línea", QStringLiteral("ETQ")), QStringLiteral("Sin fin de línea"));
}

TEST(ConfigFiles, ImpresoraOverlongLineIsCutNotSplit) {
    // the rest of an overlong line is skipped: it never reads as a line of its own
    QByteArray archivo = QByteArray(configfiles::kLargoLinea + 10, 'x') + "ETQ,Falsa\nETQ,Buena\n";
    EXPECT_EQ(impresora(archivo, QStringLiteral("ETQ")), QStringLiteral("Buena"));
    archivo = "ETQ," + QByteArray(1 << 20, 'n') + "\n";
    EXPECT_EQ(impresora(archivo, QStringLiteral("ETQ")).size(), configfiles::kLargoLinea - 4);
}
