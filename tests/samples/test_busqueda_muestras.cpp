// The sample search's statements, composed and read with no screen against a
// real company database: the rows each kind of criteria finds, typed values
// bound rather than written into the statement, and the indexed form giving
// the rows of the plain join in its order on a generated database.
#include "samples/ServicioBusquedaMuestras.h"
#include "tests/samples/muestras_fixture.h"

#include <algorithm>
#include <map>

namespace {
using Forma = ServicioBusquedaMuestras::Forma;

// Fixture for both search tests: the helpers turn the rows returned by servicio.filas into
// comparable text, and servicio composes the statements being checked.
class BusquedaMuestras : public MuestrasTest {
protected:
    // The numbers of the samples, by name, from the first to the last read.
    static QString numeros(const std::vector<std::vector<Value>>& filas) {
        // A row's first column is taken as the sample number, and rows are joined by single
        // spaces. No rows gives an empty string, which equals the join of an empty expected list,
        // so a case expecting nothing passes only when nothing is read.
        QStringList out;
        for (const auto& f : filas)
            out << f.at(0).toString();
        return out.join(QLatin1Char(' '));
    }
    // Each row's first six columns (those of the plain join), joined by '|'.
    static QStringList seis(const std::vector<std::vector<Value>>& filas) {
        QStringList out;
        for (const auto& f : filas) {
            QStringList celdas;
            // std::vector::at throws if a row has fewer than six columns, so a statement that
            // drops a join column fails the test instead of being compared short.
            for (size_t i = 0; i < 6; ++i)
                celdas << f.at(i).toString();
            out << celdas.join(QLatin1Char('|'));
        }
        return out;
    }

    ServicioBusquedaMuestras servicio{dm};
};
} // namespace

TEST_F(BusquedaMuestras, EachCriteriaFindsItsRowsInTheListOrder) {
    // The expected letters below assume the only samples are the six inserted here.
    dm.ejecutar(QStringLiteral("delete from toma_muestra"));
    // a to f, numbered in that order; f has no exam type and is never listed
    const struct {
        QString nit, nombre;
        int examen;
    } muestras[] = {{QStringLiteral("900001"), QStringLiteral("JULIANA PEREZ"), 1},
                    {QStringLiteral("900002"), QStringLiteral("ANA GOMEZ"), 2},
                    {QStringLiteral("900003"), QStringLiteral("ALBERTO RUIZ"), 1},
                    {QStringLiteral("900005"), QStringLiteral("O'BRIEN LUZ"), 1},
                    {QStringLiteral("900002"), QStringLiteral("ANA GOMEZ"), 1},
                    {QStringLiteral("900006"), QStringLiteral("D'ANA SOTO"), 0}};
    std::map<QChar, QString> numero;
    for (const auto& m : muestras) {
        // Each sample takes its id from the procedure, outside the insert transaction. So a to f
        // get ids in insertion order, and the expected lists are written against that order.
        const qint64 id = dm.valor(QStringLiteral("execute procedure cambie_id_tomamues")).toInt();
        FbTransaction tx(dm.Zentavo);
        // The not-exists guard lets b and e share the nit 900002 without inserting the third party
        // twice.
        FbStatement(tx,
                    QStringLiteral("insert into terceros (terc_nit, terc_nom) select ?, ? from rdb$database "
                                   "where not exists (select 1 from terceros where terc_nit = ?)"))
            .execute({Value(m.nit), Value(m.nombre), Value(m.nit)});
        FbStatement(tx, QStringLiteral("insert into toma_muestra (toma_id, toma_fecha, toma_nit, toma_nom, "
                                       "toma_examen, toma_nromues) values (?, current_date, ?, ?, ?, 1)"))
            .execute({Value(id), Value(m.nit), Value(m.nombre), Value(m.examen)});
        tx.commit();
        // The key is 'a' plus the map's size before this insert, so the first sample is 'a' and
        // the sixth is 'f'. This maps each letter to that sample's id as text.
        numero[QChar(char16_t(u'a' + numero.size()))] = QString::number(id);
    }
    // Samples were inserted with current_date, so today's ISO date finds all five listed ones, and
    // its first five characters (the year and a dash) are a partial date.
    const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const struct {
        CriteriosMuestras criterios;
        QString filas; // the samples found, in the order listed
    } casos[] = {
        {{QStringLiteral("toma_nom"), {}, true, QStringLiteral("toma_id")}, QStringLiteral("edcba")},
        {{QStringLiteral("toma_nom"), QStringLiteral("ana"), true, {}}, QStringLiteral("aeb")},
        {{QStringLiteral("toma_nom"), QStringLiteral("ANA"), false, {}}, QStringLiteral("daeb")},
        {{QStringLiteral("toma_nom"), QStringLiteral("o'bri"), true, {}}, QStringLiteral("d")},
        {{QStringLiteral("toma_nom"), QStringLiteral("O'B"), false, QStringLiteral("TOMA_ID")},
         QStringLiteral("d")},
        {{QStringLiteral("toma_nom"), QStringLiteral("d'ana"), true, {}}, QString()},
        {{QStringLiteral("toma_nom"), QStringLiteral("x' or 1=1 --"), true, {}}, QString()},
        {{QStringLiteral("toma_nom"), QStringLiteral("a%z"), true, {}}, QStringLiteral("aebc")}, // a wildcard
        {{QStringLiteral("toma_nit"), QStringLiteral("90000"), true, {}}, QStringLiteral("dceba")},
        {{QStringLiteral("toma_nit"), QStringLiteral("900002"), true, QStringLiteral("TOMA_ID")},
         QStringLiteral("eb")},
        {{QStringLiteral("toma_nit"), QStringLiteral("900003"), false, {}}, QStringLiteral("dc")},
        {{QStringLiteral("toma_fecha"), hoy, true, QStringLiteral("TOMA_NOM")}, QStringLiteral("daebc")},
        {{QStringLiteral("toma_fecha"), hoy.left(5), false, QStringLiteral("TOMA_NIT")},
         QStringLiteral("dceba")},
        {{QStringLiteral("toma_fecha"), QStringLiteral("zz"), true, {}}, QString()},
    };
    // Case "a%z" with cualquier_posicion shows the bound value acting as a pattern. It matches
    // JULIANA PEREZ, ANA GOMEZ twice and ALBERTO RUIZ, giving aebc. O'BRIEN LUZ has no A, and f is
    // never listed.
    for (const auto& c : casos) {
        QStringList esperadas;
        // Each letter becomes the id recorded for it, so "eb" expects the ids of e then b.
        for (const QChar m : c.filas)
            esperadas << numero[m];
        const QString texto = c.criterios.texto;
        // Both forms must give the same ids in the same order for every case.
        for (const Forma forma : {Forma::Directa, Forma::Indexada}) {
            const SentenciaMuestras s = servicio.sentencia(c.criterios, forma);
            EXPECT_EQ(numeros(servicio.filas(s)), esperadas.join(QLatin1Char(' ')))
                << texto.toStdString() << " | " << s.sql.toStdString();
            // what was typed goes in as a value, never as text of the statement
            if (texto.isEmpty())
                continue;
            // With cualquier_posicion the typed text is wrapped in percent signs: "ana" must be
            // bound as "%ana%". Without it, the text is bound as typed.
            const Value buscado = c.criterios.cualquier_posicion ? Value(u'%' + texto + u'%') : Value(texto);
            EXPECT_TRUE(std::ranges::any_of(s.valores(), [&](const Value& v) { return v == buscado; }))
                << texto.toStdString();
            // (a name's pieces pick words of the vocabulary, which the statement names)
            if (texto.contains(u'\'') || c.criterios.columna == QLatin1String("toma_nit")) {
                // The check ignores case, so a search for "O'B" also fails if "o'b" appears in the
                // SQL.
                EXPECT_FALSE(s.sql.contains(texto, Qt::CaseInsensitive)) << s.sql.toStdString();
            }
        }
    }
}

// The list reads a form of the statement the database serves from its indexes; on a
// generated database it returns exactly the rows of the plain join, in the same order,
// for every kind of search and order.
TEST_F(BusquedaMuestras, IndexedFormReturnsTheRowsOfThePlainJoinInItsOrder) {
    // The seed data is deterministic: s follows s = (s * 1103515245 + 12345) mod 2^31 from 7, and
    // each column is taken from a different quotient of s. That gives 40 third parties with nits
    // 8000000 to 8000039 and 1500 samples up to 59 days back. About one in five samples has no
    // toma_idhis and one in ten has no exam. Names rotate among nine choices: null, mixed case,
    // accents, a quote and a double space.
    dm.ejecutar(QStringLiteral(R"(execute block as
  declare i integer = 0;
  declare s bigint = 7;
  declare nit varchar(20);
begin
  while (i < 40) do
  begin
    nit = '8' || lpad(i, 6, '0');
    insert into terceros (terc_nit, terc_nom) values (:nit, 'P' || :i);
    i = i + 1;
  end
  i = 0;
  while (i < 1500) do
  begin
    s = mod(s * 1103515245 + 12345, 2147483648);
    insert into toma_muestra (toma_id, toma_fecha, toma_nit, toma_idhis, toma_nom, toma_examen, toma_nromues)
    values (gen_id(gen_toma_muestra, 1), dateadd(day, -mod(:s / 7, 60), current_date),
            '8' || lpad(mod(:s / 11, 40), 6, '0'), iif(mod(:s, 5) = 0, null, 'H' || mod(:s / 3, 90)),
            decode(mod(:s / 13, 9), 0, null, 1, 'ana gomez', 2, 'ANA GOMEZ', 3, 'JULIANA PEREZ', 4, 'ÑUSTES ÁLVARO',
                   5, 'O''BRIEN LUZ', 6, 'ALBERTO RUIZ', 7, 'MARIA  ANA', 'ZAPATA ANA'),
            iif(mod(:s / 17, 10) = 0, null, mod(:s / 19, 17) + 1), 1);
    i = i + 1;
  end
end)"));
    // The searches mix columns, prefix and anywhere matching, explicit orders and none, and full,
    // partial and unparseable dates. Only the texts starting with "zz" are meant to find nothing.
    const CriteriosMuestras busquedas[] = {
        {QStringLiteral("toma_nom"), {}, true, QStringLiteral("toma_id")},
        {QStringLiteral("toma_nom"), QStringLiteral("ana"), true, {}},
        {QStringLiteral("toma_nom"), QStringLiteral("ANA G"), true, {}},
        {QStringLiteral("toma_nom"), QStringLiteral("ñu"), true, {}},
        {QStringLiteral("toma_nom"), QStringLiteral("jul"), false, {}},
        {QStringLiteral("toma_nom"), QStringLiteral("zzz"), false, {}},
        {QStringLiteral("toma_nom"), QStringLiteral("o'b"), true, QStringLiteral("TIEX_NOM")},
        {QStringLiteral("toma_nom"), QStringLiteral("a_a"), true, QStringLiteral("TOMA_IDHIS")},
        {QStringLiteral("toma_nit"), QStringLiteral("8000003"), true, {}},
        {QStringLiteral("toma_nit"), QStringLiteral("8000003"), true, QStringLiteral("TOMA_ID")},
        {QStringLiteral("toma_nom"), QStringLiteral("ana gomez"), true, QStringLiteral("TOMA_FECHA")},
        {QStringLiteral("toma_nom"), QStringLiteral("juliana perez"), true, QStringLiteral("TIEX_NOM")},
        {QStringLiteral("toma_nit"), QStringLiteral("800002"), false, {}},
        {QStringLiteral("toma_nit"), QStringLiteral("1"), true, QStringLiteral("TOMA_FECHA")},
        {QStringLiteral("toma_fecha"), QDate::currentDate().toString(QStringLiteral("yyyy-MM")), true, {}},
        {QStringLiteral("toma_fecha"),
         QDate::currentDate().addDays(-20).toString(QStringLiteral("yyyy-MM-dd")),
         false,
         {}},
        {QStringLiteral("toma_fecha"), {}, true, QStringLiteral("TOMA_NOM")},
        {QStringLiteral("toma_fecha"),
         QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd")),
         true,
         {}},
        {QStringLiteral("toma_fecha"), QDate::currentDate().toString(QStringLiteral("-MM-dd")), true,
         QStringLiteral("TOMA_NOM")},
        {QStringLiteral("toma_fecha"), QStringLiteral("zz"), true, {}},
        {QStringLiteral("toma_nom"), QStringLiteral("ñustes álvaro"), true, {}},
        {QStringLiteral("toma_nom"), QStringLiteral("z ana"), true, QStringLiteral("TOMA_ID")},
        {QStringLiteral("toma_nit"), QStringLiteral("0003"), true, QStringLiteral("TOMA_FECHA")},
    };
    // Counts how many of the 23 searches produced SQL in one of three recognizable indexed shapes.
    int indexadas = 0;
    for (const CriteriosMuestras& b : busquedas) {
        const SentenciaMuestras directa = servicio.sentencia(b, Forma::Directa);
        const SentenciaMuestras indexada = servicio.sentencia(b, Forma::Indexada);
        // The plain join is the reference. Only the first six columns are compared, so extra
        // columns in the indexed form do not count.
        const QStringList esperadas = seis(servicio.filas(directa));
        EXPECT_EQ(seis(servicio.filas(indexada)), esperadas) << indexada.sql.toStdString();
        // read from the search indexes, rather than walked through every sample
        indexadas += indexada.sql.contains(QLatin1String("from (select distinct")) ||
                     indexada.sql.contains(QLatin1String("toma_fecha in (")) ||
                     indexada.sql.contains(QLatin1String("from muestras_de_valores("));
        // This excludes "zzz" and "zz". Every other search must find rows, so the equality above
        // is never two empty lists agreeing.
        if (!b.texto.startsWith(QLatin1String("zz"))) {
            EXPECT_FALSE(esperadas.isEmpty()) << directa.sql.toStdString();
        }
    }
    EXPECT_GE(indexadas, 10);
}
