/*
 * Factory helpers that make a screen's widgets already named and set up, and place them in
 * layouts. Each maker returns a new widget with no parent; the layout or widget it is later added
 * to takes it over. field puts a buddy label and its editor in neighbouring grid cells. searchBar
 * composes a group of radio choices, a text field with its search button and a check box into one
 * row, and hands every piece back in a SearchBar.
 */
#include "ui/FormLayout.h"

#include "ui/Accessibility.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace form {

QLineEdit* line(const QString& name, bool readOnly) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

QComboBox* selector(const QString& name, int characters) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    // Twenty items show before the drop-down scrolls, and the box's width comes from `characters`
    // rather than from its longest item.
    c->setMaxVisibleItems(20);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(characters);
    return c;
}

QDateEdit* date(const QString& name) {
    auto* d = new QDateEdit;
    d->setObjectName(name);
    d->setCalendarPopup(true);
    return d;
}

QPushButton* command(const QString& caption) {
    auto* b = new QPushButton(caption);
    // Command buttons are worked by their keys, so clicking one leaves the focus in the field
    // being edited.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton* smallButton(const QString& toolTip, const QString& text) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setToolTip(toolTip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* label(const QString& text, QWidget* editor) {
    auto* l = new QLabel(text);
    accessibility::pair(l, editor);
    return l;
}

QLabel* field(QGridLayout* grid, int row, int column, const QString& text, QWidget* editor, int span) {
    QLabel* l = label(text, editor);
    grid->addWidget(l, row, column);
    // The editor starts in the column after the label. For example, column 0 with span 3 puts the
    // label at column 0 and the editor across columns 1 to 3.
    grid->addWidget(editor, row, column + 1, 1, span);
    return l;
}

QLabel* field(QGridLayout* grid, int row, int column, const QString& text, QLayout* cell, QWidget* editor,
              int span) {
    QLabel* l = label(text, editor);
    grid->addWidget(l, row, column);
    grid->addLayout(cell, row, column + 1, 1, span);
    return l;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        r->addWidget(w);
    return r;
}

QHBoxLayout* commands(std::initializer_list<QPushButton*> buttons) {
    auto* r = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right edge of the row.
    r->addStretch();
    for (QPushButton* b : buttons)
        r->addWidget(b);
    return r;
}

void tabOrder(std::initializer_list<QWidget*> order) {
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        // Each widget is chained after the one before it: {a, b, c} sets a then b, and b then c.
        // Fewer than two widgets changes nothing.
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

SearchBar searchBar(QWidget* owner, const SearchBarSpec& spec) {
    SearchBar bar;
    bar.layout = new QHBoxLayout;
    auto* group = new QGroupBox(spec.title);
    auto* options = new QGridLayout(group);
    bar.choices = new QButtonGroup(owner);
    for (int i = 0; i < spec.choices.size(); ++i) {
        auto* r = new QRadioButton(spec.choices[i]);
        bar.choices->addButton(r, i);
        // Choices fill rows left to right: with 2 columns, five choices land at (0,0), (0,1),
        // (1,0), (1,1) and (2,0). spec.columns must be positive, since it is a divisor.
        options->addWidget(r, i / spec.columns, i % spec.columns);
    }
    // button() gives null for an id outside the choices, and then no choice starts checked.
    if (QAbstractButton* b = bar.choices->button(spec.checked))
        b->setChecked(true);
    bar.layout->addWidget(group);
    bar.text = new QGridLayout;
    bar.edit = line(QStringLiteral("EBuscar"));
    bar.button = command(QStringLiteral("&Buscar"));
    field(bar.text, 0, 0, spec.label, bar.edit);
    bar.text->addWidget(bar.button, 0, 2);
    bar.anywhere = new QCheckBox(spec.anywhere);
    bar.anywhere->setObjectName(spec.anywhereName);
    // The label, editor and button take row 0 at columns 0, 1 and 2; the check box sits under the
    // editor at (1, 1).
    bar.text->addWidget(bar.anywhere, 1, 1);
    // Stretch factor 1 lets the text grid take the width the choices group leaves over.
    bar.layout->addLayout(bar.text, 1);
    return bar;
}

QPushButton* command(const QString& caption, const QString& name) {
    QPushButton* b = command(caption);
    b->setObjectName(name);
    return b;
}

QToolButton* openButton(const QString& name, const QString& toolTip, const QString& text) {
    QToolButton* b = smallButton(toolTip, text);
    b->setObjectName(name);
    b->setAccessibleName(toolTip);
    return b;
}

QGroupBox* choices(const QString& title, const QString& name, const QStringList& captions,
                   QButtonGroup*& group, QObject* owner) {
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    auto* r = new QHBoxLayout(box);
    r->setContentsMargins(6, 2, 6, 4);
    group = new QButtonGroup(owner);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions.at(i));
        group->addButton(b, i);
        r->addWidget(b);
    }
    // The trailing stretch keeps the radio buttons packed to the left.
    r->addStretch();
    return box;
}

QLineEdit* amount(const QString& name, int digits, int decimals) {
    QLineEdit* e = line(name);
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}([.][0-9]{0,%2})?").arg(digits).arg(decimals)), e));
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace form
