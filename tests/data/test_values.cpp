// Pure building blocks: values, packed rows, SQL text helpers, script
// splitting and the translation of errors into the user's messages.
#include "common/SqlText.h"
#include "data/DataSetError.h"
#include "data/DbError.h"
#include "data/ErrorTranslator.h"
#include "data/PackedRow.h"
#include "data/QueryObject.h"
#include "data/ScriptRunner.h"

#include <gtest/gtest.h>

// Decimal::parse reads text at a fixed scale into a count of units, and toString prints that count
// back with exactly that many decimals. For example, "1.239" at scale 2 becomes 123 units and
// prints "1.23", so extra digits are dropped and not rounded. "7" at scale 3 becomes 7000 and
// prints "7.000", padded out to the scale.
TEST(Decimal, ParsesAndPrintsExactly) {
    struct Case {
        const char* text;
        int scale;
        qint64 units;
        const char* printed;
    } cases[] = {
        {"123.45", 2, 12345, "123.45"}, {"-0.5", 2, -50, "-0.50"}, {"7", 3, 7000, "7.000"},
        {"1.239", 2, 123, "1.23"},      {"+10.1", 1, 101, "10.1"}, {"0", 0, 0, "0"},
    };
    for (const Case& c : cases) {
        const Decimal d = Decimal::parse(QString::fromLatin1(c.text), c.scale);
        EXPECT_EQ(d.units, c.units) << c.text;
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.printed)) << c.text;
    }
    // Each bad text must throw invalid_argument instead of giving a value: empty text, letters, a
    // second point, trailing letters, a lone sign, and twenty nines, which is more than a qint64
    // can hold.
    for (const char* bad : {"", "abc", "1.2.3", "12a", "-", "99999999999999999999"})
        EXPECT_THROW(Decimal::parse(QString::fromLatin1(bad), 2), std::invalid_argument) << bad;
}

TEST(Value, ConvertsBetweenKinds) {
    // The text is trimmed before it is read as an integer, and any stray character makes it throw.
    EXPECT_EQ(Value(QStringLiteral(" 42 ")).toInt(), 42);
    EXPECT_THROW(Value(QStringLiteral("4x")).toInt(), std::invalid_argument);
    // Slashed month/day/year and ISO year-month-day are both read. Day-first text such as
    // "31/12/2026" throws because there is no month 31. A date prints back as zero-padded
    // month/day/year.
    EXPECT_EQ(Value(QStringLiteral("12/31/2026")).toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(Value(QStringLiteral("2026-12-31")).toDate(), QDate(2026, 12, 31));
    EXPECT_THROW(Value(QStringLiteral("31/12/2026")).toDate(), std::invalid_argument);
    EXPECT_EQ(Value(QDate(2026, 1, 5)).toString(), QStringLiteral("01/05/2026"));
    EXPECT_EQ(Value(QTime(9, 7, 3)).toString(), QStringLiteral("09:07:03"));
    // Values of different kinds compare by amount: the integer 5 equals the Decimal of 500 units
    // at scale 2, which is 5.00.
    EXPECT_EQ(Value(qint64(5)), Value(Decimal{500, 2}));
    // A null value is not equal to an empty string, so null is a separate state and not just empty
    // text.
    EXPECT_NE(Value(), Value(QString()));
    EXPECT_TRUE(Value().isNull());
}

// Each value is written into one packed row under its ColumnFormat and read back with the same
// format, and it must equal what went in.
TEST(PackedRow, RoundTripsEveryStorage) {
    // The Int64 column with 2 as its second field is the one that holds Decimal{12345, 2}. The
    // Bytes column is the only one with the third field set.
    const std::vector<ColumnFormat> formats = {
        {Storage::Int64, 0, false},     {Storage::Int64, 2, false}, {Storage::Double, 0, false},
        {Storage::Text, 0, false},      {Storage::Date, 0, false},  {Storage::Time, 0, false},
        {Storage::Timestamp, 0, false}, {Storage::Bytes, 0, true},  {Storage::Text, 0, false}};
    // The text mixes a non-ASCII letter, an emoji outside the basic plane and single quotes. The
    // bytes include a zero and 0xff. The last value is null, in a Text column.
    const std::vector<Value> values = {Value(qint64(-7)),
                                       Value(Decimal{12345, 2}),
                                       Value(2.5),
                                       Value(QStringLiteral("Ñandú 😀 'x'")),
                                       Value(QDate(1999, 2, 28)),
                                       Value(QTime(23, 59, 58)),
                                       Value(QDateTime(QDate(2026, 12, 11), QTime(8, 30, 0))),
                                       Value(QByteArray("\x00\x01\xff", 3)),
                                       Value()};
    const PackedRow row = PackedRow::fromValues(values, formats);
    ASSERT_EQ(row.columnCount(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(row.value(uint32_t(i), formats[i]), values[i]) << i;
    // Column 8 was given Value(), so the row must report it as null.
    EXPECT_TRUE(row.isNull(8));
    // clone must carry the text column over intact, which is checked with the emoji string.
    const PackedRow copy = row.clone();
    EXPECT_EQ(copy.value(3, formats[3]).toString(), QStringLiteral("Ñandú 😀 'x'"));
}

// quoted doubles every single quote and wraps the result in quotes. Two quotes become six
// characters, and a null string becomes two quotes.
TEST(SqlText, QuotesEveryInnerQuote) {
    EXPECT_EQ(sqltext::quoted(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(sqltext::quoted(QStringLiteral("''")), QStringLiteral("''''''"));
    EXPECT_EQ(sqltext::quoted(QString()), QStringLiteral("''"));
    // quotedDate uses the same month/day/year form as Value::toString, inside quotes.
    EXPECT_EQ(sqltext::quotedDate(QDate(2026, 3, 4)), QStringLiteral("'03/04/2026'"));
}

// positional replaces each :name with ? and collects the names in order, keeping their case (b_2).
// Names inside string literals, line comments and block comments are left alone. That is why
// ':NO', :C, :D and the ':y' after the doubled quote are not parameters.
TEST(QueryObject, NamedParametersBecomePositional) {
    QStringList names;
    const QString sql = QueryObject::positional(
        QStringLiteral("SELECT ':NO' FROM T WHERE A = :ID AND B = :b_2 -- :C\n AND /* :D */ C='x'':y'"),
        &names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("ID"), QStringLiteral("b_2")}));
    EXPECT_EQ(sql,
              QStringLiteral("SELECT ':NO' FROM T WHERE A = ? AND B = ? -- :C\n AND /* :D */ C='x'':y'"));
    // mainTable returns the table after FROM in upper case, without its alias. A statement with no
    // FROM gives an empty string.
    EXPECT_EQ(QueryObject::mainTable(QStringLiteral("select * from terceros t where x=1")),
              QStringLiteral("TERCEROS"));
    EXPECT_EQ(QueryObject::mainTable(QStringLiteral("execute procedure p")), QString());
}

// The script is split on the terminator currently in force. Semicolons inside comments and quoted
// strings do not split it. SET TERM switches the terminator to ^ and back, so the procedure body
// keeps its inner semicolon. The SET TERM lines are not returned, and terminators are stripped
// from each piece, which leaves five statements.
TEST(ScriptRunner, SplitsOnTheCurrentTerminator) {
    const QString script = QStringLiteral("create table a (x int); -- a comment; with a semicolon\n"
                                          "insert into a values (1);/* block ; comment */\n"
                                          "SET TERM ^ ;\n"
                                          "create procedure p as begin insert into a values (2); end^\n"
                                          "SET TERM ; ^\n"
                                          "insert into a values ('it''s; fine');\n"
                                          "commit;");
    const QStringList s = ScriptRunner::split(script);
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[0], QStringLiteral("create table a (x int)"));
    EXPECT_EQ(s[2], QStringLiteral("create procedure p as begin insert into a values (2); end"));
    EXPECT_EQ(s[3], QStringLiteral("insert into a values ('it''s; fine')"));
    EXPECT_EQ(s[4], QStringLiteral("commit"));
}

namespace {
// Builds a DbError whose kind follows the first code as the switch maps it, with Other for any
// other code. codes must not be empty, because front() is read.
DbError dbError(std::vector<long> codes, QStringList args = {},
                const QString& text = QStringLiteral("raw text")) {
    const long first = codes.front();
    DbError::Kind kind = DbError::Kind::Other;
    switch (first) {
    case 335544472:
        kind = DbError::Kind::LoginRefused;
        break;
    case 335544344:
        kind = DbError::Kind::FileNotFound;
        break;
    case 335544665:
        kind = DbError::Kind::PrimaryKey;
        break;
    case 335544466:
        kind = DbError::Kind::ForeignKey;
        break;
    default:
        break;
    }
    return DbError(kind, std::move(codes), std::move(args), text);
}
} // namespace

// For FileNotFound the message carries the second argument, the path. Any other exception gets its
// what() text after a fixed prefix.
TEST(ErrorTranslator, MapsUnhandledDatabaseErrors) {
    EXPECT_EQ(ErrorTranslator::unhandledMessage(dbError({335544472})),
              QStringLiteral("El nombre de Usuario o la clave son incorrectas."));
    EXPECT_EQ(ErrorTranslator::unhandledMessage(dbError(
                  {335544344, 335544734}, {QStringLiteral("open"), QStringLiteral("/x/datos/general.fdb")})),
              QStringLiteral("No se encontró el archivo o la ruta /x/datos/general.fdb"));
    EXPECT_EQ(ErrorTranslator::unhandledMessage(std::runtime_error("boom")),
              QStringLiteral("Se presento el siguiente error: boom"));
    EXPECT_EQ(ErrorTranslator::unhandledMessage(std::invalid_argument("'abc' is not a valid integer value")),
              QStringLiteral("Se presento el siguiente error: 'abc' is not a valid integer value"));
}

// For key violations providerMessage names the table it is given. An error of kind Other yields
// its raw text unchanged.
TEST(ErrorTranslator, MapsKeyViolationsWhileSaving) {
    // namer returns the name as given, so "Terceros" appears verbatim in the message.
    const auto namer = [](const QString& c) { return c; };
    EXPECT_EQ(ErrorTranslator::providerMessage(dbError({335544665}), QStringLiteral("Terceros"), namer),
              QStringLiteral("Ya existe el registro en la tabla Terceros"));
    EXPECT_EQ(
        ErrorTranslator::providerMessage(dbError({335544466}), QStringLiteral("Terceros"), namer),
        QStringLiteral("Está borrando o insertando un registro en la tabla Terceros que tiene una relación "
                       "con otra tabla."));
    EXPECT_EQ(ErrorTranslator::providerMessage(dbError({335544999}, {}, QStringLiteral("other")),
                                               QStringLiteral("Terceros"), namer),
              QStringLiteral("other"));
}
