/*
 * Builds a label format from three datasets. The header fields come from the current record of the
 * format dataset, and there is one element per row of the data-element and fixed-element datasets,
 * kept in row order. A small reader looks each column up by name, so a missing column reads as
 * null. It converts values to text, an optional int or an optional double, and null or
 * unconvertible values become nullopt. An inactive element dataset contributes no elements.
 */
#include "samples/FormatoRotulo.h"

#include "data/ClientDataSet.h"

namespace {

// Reads one row of a dataset by column name; columns the dataset lacks read as null.
class Lector {
public:
    // A row of -1 reads the dataset's current record; any other row is indexed directly.
    Lector(const ClientDataSet& ds, int row) : ds_(ds), row_(row) {}

    Value valor(const char* columna) const {
        const int i = ds_.fieldIndex(QLatin1String(columna));
        if (i < 0)
            return {};
        return row_ < 0 ? ds_.value(i) : ds_.valueAt(row_, i);
    }
    QString texto(const char* columna) const { return valor(columna).toString(); }
    std::optional<int> entero(const char* columna) const {
        const Value v = valor(columna);
        if (v.isNull())
            return std::nullopt;
        // A conversion that throws yields nullopt instead of aborting the whole format, so text
        // like "abc" in a numeric column reads as empty.
        try {
            return int(v.toInt());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    std::optional<double> decimal(const char* columna) const {
        const Value v = valor(columna);
        if (v.isNull())
            return std::nullopt;
        try {
            return v.toDouble();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

private:
    const ClientDataSet& ds_;
    int row_;
};

} // namespace

FormatoRotulo FormatoRotulo::desde(ClientDataSet& formato, ClientDataSet& datos, ClientDataSet& lineas) {
    FormatoRotulo f;
    const Lector h(formato, -1);
    // A missing or null code gives 0 here, not the struct's default of 99.
    f.tidoCod = h.entero("TIDO_COD").value_or(0);
    f.prefijo = h.texto("PREF_PRE");
    f.impresora = h.texto("FORM_IMPRE");
    f.nroItems = h.entero("FORM_NROITEMS");
    f.entrelinea = h.entero("FORM_ENTRELINEA");
    f.font = h.texto("FORM_FONT");
    f.fsize = h.entero("FORM_FSIZE");
    f.papelAncho = h.decimal("FORM_PAPELAN");
    f.papelAlto = h.decimal("FORM_PAPELAL");

    if (datos.active()) {
        for (int row = 0; row < datos.recordCount(); ++row) {
            const Lector r(datos, row);
            DatoRotulo d;
            d.item = r.entero("DAFO_ITEM").value_or(0);
            d.dato = r.texto("DAFO_DATO");
            d.imprime = r.texto("DAFO_IMPRIME");
            d.posx = r.entero("DAFO_POSX");
            d.posy = r.entero("DAFO_POSY");
            d.ini = r.entero("DAFO_INI");
            d.longitud = r.entero("DAFO_LONG");
            d.repite = r.texto("DAFO_REPITE");
            d.liquida = r.texto("DAFO_LIQUIDA");
            d.font = r.texto("DAFO_FONT");
            d.fsize = r.entero("DAFO_FSIZE");
            f.datos << d;
        }
    }
    if (lineas.active()) {
        for (int row = 0; row < lineas.recordCount(); ++row) {
            const Lector r(lineas, row);
            LineaRotulo l;
            l.item = r.entero("FOLI_ITEM").value_or(0);
            l.tipo = r.texto("FOLI_TIPO");
            l.posx = r.entero("FOLI_POSX");
            l.posy = r.entero("FOLI_POSY");
            l.x = r.entero("FOLI_X");
            l.y = r.entero("FOLI_Y");
            l.cadena = r.texto("FOLI_CADENA");
            l.font = r.texto("FOLI_FONT");
            l.fsize = r.entero("FOLI_FSIZE");
            l.liquida = r.texto("FOLI_LIQUIDA");
            // The picture is kept as raw bytes; it is decoded only when labels are drawn.
            l.imagen = r.valor("FOLI_IMAGEN").toBytes();
            f.lineas << l;
        }
    }
    return f;
}
