#pragma once

#include <QString>

#include <initializer_list>

class ClientDataSet;
class QComboBox;
class QueryObject;
class QDateEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;
class ScreenBase;

// Date and hour boxes of the agenda that can stand empty: an empty box shows
// nothing and gives no value, so no date or hour is stored that the user did
// not give. Bound boxes write their field only when the user changed them.
namespace campos {

void permitir_vacio(QDateEdit* edit);
void permitir_vacio(QTimeEdit* edit);
void vaciar(QDateEdit* edit);
void vaciar(QTimeEdit* edit);
bool vacio(const QDateEdit* edit);
bool vacio(const QTimeEdit* edit);

void enlazar(QDateEdit* edit, ClientDataSet* dataset, const QString& field);
void enlazar(QTimeEdit* edit, ClientDataSet* dataset, const QString& field);

// The agenda's date and hour boxes (month first, as the agenda shows dates).
QDateEdit* fecha(const QString& name);
QTimeEdit* hora(const QString& name);
// A named command button: its key works it, so it takes no focus from the fields.
QPushButton* boton(const QString& caption, const QString& name);
// The small named button beside a field that opens another screen, announced by its tool tip.
QToolButton* boton_pequeno(const QString& name, const QString& toolTip,
                           const QString& text = QStringLiteral("…"));

// Fills lookup boxes with the rows of a table, read once: the name shown, the number kept.
void llenar(std::initializer_list<QComboBox*> combos, QueryObject& query, const QString& id,
            const QString& nombre);

// The third party screens the agenda opens: the general ones when the
// program has them, the patients' otherwise.
void abrir_modificacion_tercero(ScreenBase* owner, const QString& nit);
void abrir_busqueda_terceros(ScreenBase* owner);

} // namespace campos
