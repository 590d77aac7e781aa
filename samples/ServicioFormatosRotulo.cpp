/*
 * Builds the query objects the label format screens read through, all on the compania_ connection,
 * and makes one direct read of item maxima. Each factory returns a newly owned QueryObject holding
 * a name and SQL; the caller owns it and opens it. The *_muestra queries restrict rows to tido_cod
 * 99 and pref_pre '0000' and order them by item, while the *_formatos queries read every format's
 * rows unfiltered and unordered.
 */
#include "samples/ServicioFormatosRotulo.h"

#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/QueryObject.h"

std::unique_ptr<QueryObject> ServicioFormatosRotulo::datos_formatos() const {
    return std::make_unique<QueryObject>(QStringLiteral("TFormato_datos"), compania_,
                                         QStringLiteral("SELECT * FROM FORMATO_DATOS"));
}

std::unique_ptr<QueryObject> ServicioFormatosRotulo::lineas_formatos() const {
    return std::make_unique<QueryObject>(QStringLiteral("TFormato_lineas"), compania_,
                                         QStringLiteral("SELECT * FROM FORMATO_LINEAS"));
}

std::unique_ptr<QueryObject> ServicioFormatosRotulo::formato_muestra() const {
    return std::make_unique<QueryObject>(
        QStringLiteral("TFormatos"), compania_,
        QStringLiteral("select * from formatos where tido_cod = 99 and pref_pre = '0000'"));
}

std::unique_ptr<QueryObject> ServicioFormatosRotulo::datos_muestra() const {
    return std::make_unique<QueryObject>(
        QStringLiteral("TFormato_datos"), compania_,
        QStringLiteral(
            "select * from formato_datos where tido_cod = 99 and pref_pre = '0000' order by dafo_item"));
}

std::unique_ptr<QueryObject> ServicioFormatosRotulo::lineas_muestra() const {
    return std::make_unique<QueryObject>(
        QStringLiteral("TFormato_lineas"), compania_,
        QStringLiteral(
            "select * from formato_lineas where tido_cod = 99 and pref_pre = '0000' order by foli_item"));
}

// Returns only SQL text, not a query object, and uses no member state.
QString ServicioFormatosRotulo::tipos_documento_inventario() {
    return QStringLiteral(
        "select * from tipo_documento where tido_modulo = 'INVENTARIO' order by tido_nomlargo");
}

std::pair<int, int> ServicioFormatosRotulo::ultimos_items(int tipo, const QString& prefijo) const {
    FbTransaction tx(compania_, FbTransaction::Mode::ReadOnly);
    const auto maximo = [&](const QString& sql) {
        FbStatement st(tx, sql);
        const Value v = st.execute({Value(tipo), Value(prefijo)}).at(0);
        return v.isNull() ? 0 : int(v.toInt());
    };
    const int lineas = maximo(
        QStringLiteral("select max(foli_item) from formato_lineas where tido_cod = ? and pref_pre = ?"));
    const int datos = maximo(
        QStringLiteral("select max(dafo_item) from formato_datos where tido_cod = ? and pref_pre = ?"));
    tx.commit();
    return {lineas, datos};
}
