#pragma once

#include <QString>

#include <memory>
#include <utility>

class FbConnection;
class QueryObject;

// The label formats as the format editor and the label window read them from
// the company database: the statements their datasets read through and the
// look-ups the editor makes. Errors travel as exceptions to the caller's
// error handling.
class ServicioFormatosRotulo {
public:
    explicit ServicioFormatosRotulo(FbConnection& compania) : compania_(compania) {}

    // Every format's data elements and lines, each set under its header by
    // the dataset's link (TIDO_COD, PREF_PRE).
    std::unique_ptr<QueryObject> datos_formatos() const;
    std::unique_ptr<QueryObject> lineas_formatos() const;
    // The sample label's format (document type 99, prefix 0000): its header,
    // and its data elements and lines in item order.
    std::unique_ptr<QueryObject> formato_muestra() const;
    std::unique_ptr<QueryObject> datos_muestra() const;
    std::unique_ptr<QueryObject> lineas_muestra() const;
    // The statement of the inventory's document types, by long name.
    static QString tipos_documento_inventario();

    // The highest item numbers stored for the format's lines and data
    // elements (first and second); 0 for a set without rows.
    std::pair<int, int> ultimos_items(int tipo, const QString& prefijo) const;

private:
    FbConnection& compania_;
};
