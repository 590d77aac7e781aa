#include "ui/Accessibility.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>

#include <algorithm>
#include <memory>

namespace accessibility {
namespace {

// A combo box as screen readers meet it. The platform's own interface names
// a combo box by the item it shows and leaves the label to a relation, so a
// picker with nothing picked, or one without a label (the country beside the
// city), is announced by nothing. Here its name is its accessible name or its
// label, as for every other editor, and the item shown is its value and its
// text: the accessibility bus carries a text, not a value, so a screen reader
// reads the item picked from the text, and hears it change.
class ComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    QString shown() const {
        return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text()
                                                            : combo()->currentText();
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return shown();
        const QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            return combo()->currentText();
        return s;
    }

    // The item shown, read only.
    QString text(int startOffset, int endOffset) const override {
        const QString s = shown();
        startOffset = std::clamp(startOffset, 0, int(s.size()));
        endOffset = endOffset < 0 ? int(s.size()) : std::clamp(endOffset, startOffset, int(s.size()));
        return s.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // The list that drops down, and the edit of an editable combo box.
    int childCount() const override { return combo()->isEditable() && combo()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

// Tells screen readers that a picker now shows another item: the text they
// read changed from the item before to the new one.
void announceChanges(QComboBox* combo) {
    if (combo->property("tmAnunciaCambios").toBool())
        return;
    combo->setProperty("tmAnunciaCambios", true);
    auto before = std::make_shared<QString>(combo->currentText());
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, [combo, before](const QString& now) {
        if (QAccessible::isActive()) {
            QAccessibleTextUpdateEvent event(combo, 0, *before, now);
            QAccessible::updateAccessibility(&event);
        }
        *before = now;
    });
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // A screen shown on its own as a modal window (the login, the label
    // window) is a dialog to a screen reader, as the platform's dialogs are,
    // not a plain pane.
    if (className == QLatin1String("ScreenBase") && object && object->isWidgetType()) {
        auto* w = static_cast<QWidget*>(object);
        if (w->isWindow() && w->windowType() == Qt::Dialog)
            return new QAccessibleWidget(w, QAccessible::Dialog);
        return nullptr;
    }
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType()) {
        auto* combo = static_cast<QComboBox*>(object);
        announceChanges(combo);
        return new ComboAccessible(combo);
    }
    return nullptr;
}

// The first editor a layout item holds: the widget itself, or the first
// widget of a nested layout (an identification with its search buttons).
QWidget* editorIn(QLayoutItem* item) {
    if (!item)
        return nullptr;
    if (QWidget* w = item->widget())
        return isEditor(w) ? w : nullptr;
    if (QLayout* l = item->layout()) {
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem* inner = l->itemAt(i);
            if (inner->spacerItem())
                continue;
            return editorIn(inner);
        }
    }
    return nullptr;
}

QLabel* labelIn(QLayoutItem* item) {
    if (!item || !item->widget())
        return nullptr;
    auto* label = qobject_cast<QLabel*>(item->widget());
    if (!label || label->buddy() || label->text().trimmed().isEmpty() || label->textFormat() == Qt::RichText)
        return nullptr;
    return label;
}

QLayoutItem* gridItem(QGridLayout* grid, int row, int column) {
    if (row >= grid->rowCount() || column >= grid->columnCount())
        return nullptr;
    return grid->itemAtPosition(row, column);
}

// Pairs of label and editor standing beside each other in one layout.
void collect(QLayout* layout, std::vector<std::pair<QLabel*, QWidget*>>& out) {
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row)
            if (QLabel* label = labelIn(form->itemAt(row, QFormLayout::LabelRole)))
                if (QWidget* editor = editorIn(form->itemAt(row, QFormLayout::FieldRole)))
                    out.emplace_back(label, editor);
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        for (int i = 0; i < grid->count(); ++i) {
            QLabel* label = labelIn(grid->itemAt(i));
            if (!label)
                continue;
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            QWidget* editor = editorIn(gridItem(grid, row, column + columnSpan));
            if (!editor) // a title above its editor
                editor = editorIn(gridItem(grid, row + rowSpan, column));
            if (editor)
                out.emplace_back(label, editor);
        }
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        for (int i = 0; i + 1 < box->count(); ++i) {
            QLabel* label = labelIn(box->itemAt(i));
            if (!label)
                continue;
            int next = i + 1;
            while (next < box->count() && box->itemAt(next)->spacerItem())
                ++next;
            if (QWidget* editor = next < box->count() ? editorIn(box->itemAt(next)) : nullptr)
                out.emplace_back(label, editor);
        }
    }
}

} // namespace

bool isEditor(const QWidget* w) {
    if (!w)
        return false;
    if (qobject_cast<const QLineEdit*>(w)) {
        // the line edit of a combo or spin box is part of that editor
        const QWidget* p = w->parentWidget();
        return !(qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p));
    }
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

QString announced(const QString& labelText) {
    QString out;
    out.reserve(labelText.size());
    for (qsizetype i = 0; i < labelText.size(); ++i) {
        if (labelText[i] == QLatin1Char('&')) {
            // "&&" stands for one "&"; a single "&" marks the mnemonic
            if (i + 1 < labelText.size() && labelText[i + 1] == QLatin1Char('&'))
                out += labelText[++i];
            continue;
        }
        out += labelText[i];
    }
    return out;
}

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void pair(QLabel* label, QWidget* editor) {
    if (!label || !editor)
        return;
    label->setBuddy(editor);
    // The platform finds a buddy among the editor's siblings only, and a grid
    // never asks: those get their name here.
    if (editor->accessibleName().isEmpty() &&
        (label->parentWidget() != editor->parentWidget() || qobject_cast<QAbstractItemView*>(editor)))
        editor->setAccessibleName(announced(label->text()));
}

void name(QWidget* editor, const QString& text) {
    if (editor)
        editor->setAccessibleName(text);
}

namespace {
// Pairs each label of root's layouts with the editor next to it, unless one of
// them is paired already; returns every editor that has a label.
QSet<const QWidget*> pairLayoutLabels(QWidget* root) {
    QList<QLayout*> layouts = root->findChildren<QLayout*>();
    if (root->layout() && !layouts.contains(root->layout()))
        layouts.prepend(root->layout());
    QSet<const QWidget*> labelled;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->buddy())
            labelled.insert(label->buddy());
    for (QLayout* layout : layouts) {
        std::vector<std::pair<QLabel*, QWidget*>> found;
        collect(layout, found);
        for (auto [label, editor] : found) {
            if (labelled.contains(editor) || label->buddy())
                continue;
            pair(label, editor);
            labelled.insert(editor);
        }
    }
    return labelled;
}

// A group inside another group is announced by its own title: the
// platform names a widget whose parent is a group box by that parent's
// title before its own, so a radio group inside a group would be
// announced as the outer group.
void nameInnerGroups(QWidget* root) {
    for (QGroupBox* group : root->findChildren<QGroupBox*>())
        if (group->accessibleName().isEmpty() && qobject_cast<QGroupBox*>(group->parentWidget()) &&
            !group->title().isEmpty())
            name(group, announced(group->title()));
}

void nameAfterEditor(QWidget* editor, QWidget* part) {
    if (!part || !part->accessibleName().isEmpty())
        return;
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(editor))
        if (const QString n = a->text(QAccessible::Name); !n.isEmpty())
            part->setAccessibleName(n);
}

// The edit inside a spin box or an editable combo box, and the pane of a
// text box, take the focus in their editor's place: they are announced
// by the editor's name, not as nameless parts.
void nameEditorParts(QWidget* root, const QSet<const QWidget*>& labelled) {
    for (QAbstractSpinBox* spin : root->findChildren<QAbstractSpinBox*>())
        nameAfterEditor(spin, spin->findChild<QLineEdit*>());
    for (QComboBox* combo : root->findChildren<QComboBox*>())
        if (combo->isEditable() && (!combo->accessibleName().isEmpty() || labelled.contains(combo)))
            nameAfterEditor(combo, combo->lineEdit());
    for (QAbstractScrollArea* text : root->findChildren<QAbstractScrollArea*>())
        if (qobject_cast<QPlainTextEdit*>(text) || qobject_cast<QTextEdit*>(text))
            nameAfterEditor(text, text->viewport());
}

// A grid without a label is announced by the group it stands in, or else
// by the window's title: what its rows are.
void nameGrids(QWidget* root, const QSet<const QWidget*>& labelled) {
    for (QAbstractItemView* grid : root->findChildren<QAbstractItemView*>()) {
        if (!grid->accessibleName().isEmpty() || labelled.contains(grid) || !root->isAncestorOf(grid) ||
            grid->window() != root->window())
            continue;
        if (qobject_cast<QComboBox*>(grid->parentWidget()) || !grid->parentWidget() ||
            grid->parentWidget()->inherits("QComboBoxPrivateContainer"))
            continue; // the list of a combo box
        QString title;
        for (QWidget* w = grid->parentWidget(); w && w != root && title.isEmpty(); w = w->parentWidget())
            if (auto* group = qobject_cast<QGroupBox*>(w))
                title = announced(group->title()).trimmed();
        name(grid, title.isEmpty() ? root->windowTitle() : title);
    }
}
} // namespace

void pairLabels(QWidget* root) {
    if (!root)
        return;
    const QSet<const QWidget*> labelled = pairLayoutLabels(root);
    nameInnerGroups(root);
    nameEditorParts(root, labelled);
    nameGrids(root, labelled);
}

} // namespace accessibility
