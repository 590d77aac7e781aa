#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

class ClientDataSet;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QObject;
class QPushButton;
class QTimeEdit;
class QToolButton;
class QWidget;
class QueryObject;

// The small pieces screens build their layouts from, so that every screen
// builds them alike. A screen's constructor runs in three steps:
//   buildLayout()  - the widgets and layouts, with these helpers;
//   wireSignals()  - buttons, keys (onKey) and dataset events;
//   ready(), then openData() - the datasets opened, the window sized and placed.
// An editor is named once, where it is made (its object name is the member's
// name), and every label is its editor's buddy.
namespace form {

// A one-line editor.
QLineEdit* line(const QString& name, bool readOnly = false);
// A drop-down list at least `characters` wide.
QComboBox* selector(const QString& name, int characters = 10);
// A date editor with a calendar to drop down.
QDateEdit* date(const QString& name);
// A command button whose caption names its key ("F2: Grabar"): the key works
// it, so it takes no focus away from the fields.
QPushButton* command(const QString& caption);
// The small button beside a field that opens another screen.
QToolButton* smallButton(const QString& toolTip, const QString& text = QStringLiteral("..."));

// A label (its text as given) that is `editor`'s buddy.
QLabel* label(const QString& text, QWidget* editor);
// `text` in cell (row, column) of `grid` and `editor` in the next cell,
// spanning `span` columns; the label is the editor's buddy.
QLabel* field(QGridLayout* grid, int row, int column, const QString& text, QWidget* editor, int span = 1);
// The same for an editor with buttons beside it: `cell` holds them and
// `editor` is the label's buddy.
QLabel* field(QGridLayout* grid, int row, int column, const QString& text, QLayout* cell, QWidget* editor,
              int span = 1);
// A row holding `widgets` side by side, with no margins (a field and its buttons).
QHBoxLayout* row(std::initializer_list<QWidget*> widgets);
// The screen's command buttons, to the right of a row.
QHBoxLayout* commands(std::initializer_list<QPushButton*> buttons);
// The tab order, in the order given.
void tabOrder(std::initializer_list<QWidget*> order);

// The search bar of the list screens: a group of choices of what to search in
// (button ids are their positions), the text with its label and "&Buscar"
// button, and the "anywhere" box below the text. Cell (1, 2) of `text` is
// left for the screen (the filter switch).
struct SearchBar {
    QHBoxLayout* layout = nullptr;
    QGridLayout* text = nullptr;
    QButtonGroup* choices = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    QCheckBox* anywhere = nullptr;
};
struct SearchBarSpec {
    QString title;        // of the choices' group
    QStringList choices;  // captions, with their mnemonics
    int checked = 0;      // the choice checked at first
    int columns = 2;      // choices per row
    QString label;        // of the text
    QString anywhere;     // caption of the box below the text
    QString anywhereName; // its object name
};
SearchBar searchBar(QWidget* owner, const SearchBarSpec& spec);

// A command button with its object name.
QPushButton* command(const QString& caption, const QString& name);
// The small named button beside a field that opens another screen, announced
// by its tool tip.
QToolButton* openButton(const QString& name, const QString& toolTip,
                        const QString& text = QStringLiteral("…"));
// A titled group (object name `name`) of radio buttons side by side, one per
// caption; `group`, owned by `owner`, gives each button its position as id.
QGroupBox* choices(const QString& title, const QString& name, const QStringList& captions,
                   QButtonGroup*& group, QObject* owner);
// An amount editor: up to `digits` whole digits and `decimals` decimals after
// a point, right aligned.
QLineEdit* amount(const QString& name, int digits = 13, int decimals = 2);
// Fills lookup boxes with the rows of a query, read once: the name shown, the
// id kept as the item's data.
void fillLookups(std::initializer_list<QComboBox*> combos, QueryObject& query, const QString& id,
                 const QString& name);

// --- dates and hours that can stand empty: an empty box shows nothing and
// gives no value, so no date or hour is stored that the user did not give.
// A date shown month first (MM/dd/yyyy) and an hour (HH:mm).
QDateEdit* monthFirstDate(const QString& name);
QTimeEdit* time(const QString& name);
void allowEmpty(QDateEdit* edit);
void allowEmpty(QTimeEdit* edit);
void clear(QDateEdit* edit);
void clear(QTimeEdit* edit);
bool isEmpty(const QDateEdit* edit);
bool isEmpty(const QTimeEdit* edit);
// Binds a box that can stand empty to a field: it shows the field of the
// current row, and writes the field only when the user changed the box.
void bindOptional(QDateEdit* edit, ClientDataSet* dataset, const QString& field);
void bindOptional(QTimeEdit* edit, ClientDataSet* dataset, const QString& field);

} // namespace form
