/*
 * Implements the third party data module. It builds its statements on dm.Zentavo, registers itself
 * in the session so that de() finds it, and answers questions about identifications. existe_nit
 * and nom_tercero share the CConsulta dataset: each call closes it and replaces its command text,
 * so each call's result replaces the previous one. nit_duplicado opens its own read-only
 * transaction instead. dv only does arithmetic and nombre_normalizado only builds SQL text.
 */
#include "patients/dmter.h"

#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/UserError.h"
#include "data/dm.h"

Tfdmter::Tfdmter(Tfdm& dm, QObject* parent)
    : QObject(parent), TTercero(QStringLiteral("TTercero"), dm.Zentavo,
                                QStringLiteral("SELECT * FROM TERCEROS WHERE TERC_NIT = :NIT")),
      QTerceros(QStringLiteral("QTerceros"), dm.Zentavo),
      TCiudades(QStringLiteral("TCiudades"), dm.Zentavo,
                QStringLiteral("SELECT * FROM CIUDADES ORDER BY CIUD_NOM")),
      Ttipoid(QStringLiteral("Ttipoid"), dm.Zentavo, QStringLiteral("SELECT * FROM TIPO_ID  ")),
      TPaises(QStringLiteral("TPaises"), dm.Zentavo,
              QStringLiteral("SELECT * FROM PAISES ORDER BY PAIS_NOM")),
      PConsulta(QStringLiteral("PConsulta"), QTerceros, this), CConsulta(QStringLiteral("CConsulta"), this),
      dm_(dm) {
    // CConsulta reads through PConsulta, which is built over QTerceros, so the service queries
    // below reach the database this way.
    CConsulta.setProvider(&PConsulta);
    // Paired with withdraw in the destructor, which first closes the last service result.
    dm.session.provide(this);
}

Tfdmter::~Tfdmter() {
    CConsulta.close();
    dm_.session.withdraw(this);
}

// Unlike nom_tercero, there is no terc_estado filter, so an inactive third party also counts.
bool Tfdmter::existe_nit(const QString& nit) {
    CConsulta.close();
    CConsulta.setCommandText(QStringLiteral(
        "select terc_nit, terc_nom, terc_clie, terc_prov from terceros where terc_nit = :NIT"));
    CConsulta.setParam(QStringLiteral("NIT"), Value(nit));
    CConsulta.open();
    return !CConsulta.isEmpty();
}

// Wraps UPPER(texto) in one REPLACE per accent pair, then in six blank-collapsing REPLACEs, and
// trims the whole. texto is pasted in unquoted, so it has to be SQL already, such as a column or a
// cast parameter.
QString Tfdmter::nombre_normalizado(const QString& texto) {
    static const char* const acentos[][2] = {
        {"Á", "A"}, {"À", "A"}, {"Ä", "A"}, {"Â", "A"}, {"É", "E"}, {"È", "E"}, {"Ë", "E"},
        {"Ê", "E"}, {"Í", "I"}, {"Ì", "I"}, {"Ï", "I"}, {"Î", "I"}, {"Ó", "O"}, {"Ò", "O"},
        {"Ö", "O"}, {"Ô", "O"}, {"Ú", "U"}, {"Ù", "U"}, {"Ü", "U"}, {"Û", "U"}, {"Ñ", "N"}};
    QString e = QStringLiteral("UPPER(") + texto + QLatin1Char(')');
    for (const auto& a : acentos)
        e = QStringLiteral("REPLACE(%1, '%2', '%3')")
                .arg(e, QString::fromUtf8(a[0]), QString::fromUtf8(a[1]));
    // six halvings collapse any run of up to 64 blanks
    for (int i = 0; i < 6; ++i)
        e = QStringLiteral("REPLACE(%1, '  ', ' ')").arg(e);
    return QStringLiteral("TRIM(") + e + QLatin1Char(')');
}

// With an invalid date or a blank name it returns empty without querying. The name is cut to 60
// characters to match the cast in the statement. If several rows match, order by with first 1
// gives the lowest identification. Parameters bind in statement order: name, anniversary, nit.
QString Tfdmter::nit_duplicado(const QString& nit, const QString& nombre, const QDate& aniv) {
    if (!aniv.isValid() || nombre.trimmed().isEmpty())
        return {};
    FbTransaction tx(dm_.Zentavo, FbTransaction::Mode::ReadOnly);
    FbStatement st(
        tx,
        QStringLiteral("select first 1 terc_nit from terceros where ") +
            nombre_normalizado(QStringLiteral("terc_nom")) + QStringLiteral(" = ") +
            nombre_normalizado(QStringLiteral("cast(? as varchar(60))")) +
            QStringLiteral(" and terc_aniv = ? and terc_estado = 'S' and terc_nit <> ? order by terc_nit"));
    auto cursor = st.openCursor({Value(nombre.left(60)), Value(aniv), Value(nit)});
    const QString otro = cursor->fetch() ? cursor->value(0).toString() : QString();
    cursor->close();
    tx.commit();
    return otro;
}

int Tfdmter::dv(const QString& nit) {
    static const int weights[] = {3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
    // The length test comes first, so weights is never read past its fifteen entries.
    if (nit.size() > 15)
        throw UserError(
            QStringLiteral("La identificación tiene más de quince dígitos; no se puede calcular el "
                           "dígito de verificación."));
    int sum = 0;
    // Weights go from the last character backwards. For "12": 2×3 + 1×7 = 13, and 13 mod 11 = 2,
    // so the digit is 11 − 2 = 9. An empty string sums to 0 and gives 0.
    for (qsizetype i = 0; i < nit.size(); ++i) {
        const QChar c = nit[nit.size() - 1 - i];
        // isDigit also accepts digits of other scripts, and the second test rejects every digit
        // above '9'.
        if (!c.isDigit() || c.unicode() > '9')
            throw UserError(
                QStringLiteral("La identificación debe tener solo dígitos para calcular el dígito de "
                               "verificación."));
        sum += c.digitValue() * weights[i];
    }
    const int r = sum % 11;
    return r < 2 ? r : 11 - r;
}

// The dataset stays open on the row, so a later read of CConsulta sees this third party until the
// next service call.
QString Tfdmter::nom_tercero(const QString& nit) {
    CConsulta.close();
    CConsulta.setCommandText(QStringLiteral(
        "select terc_nit, terc_nom from terceros where terc_estado = 'S' and terc_nit = :NIT"));
    CConsulta.setParam(QStringLiteral("NIT"), Value(nit));
    CConsulta.open();
    return CConsulta.isEmpty() ? QString() : CConsulta.text(QStringLiteral("TERC_NOM"));
}
