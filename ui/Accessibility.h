#pragma once

#include <QString>

class QLabel;
class QWidget;

// What a screen reader and the keyboard need of a screen: every editor is
// announced by the label that stands beside it, and a label's mnemonic
// ("&Copias" → Alt+C) moves the focus to that editor.
//
// ScreenBase runs pairLabels() when a screen is shown, so screens get this
// without doing anything. A screen only steps in for the odd cases:
//  - a label that is not next to its editor in the layout: pair(label, editor)
//    (or QLabel::setBuddy) in the constructor; the automatic pass leaves
//    labels that already have a buddy alone;
//  - an editor without a label of its own (the country picker beside the
//    city): name(editor, "País"), or setAccessibleName.
namespace accessibility {

// Puts the program's own accessible interfaces in place (combo boxes are
// announced by their labels). ScreenBase does it; safe to call again.
void install();

// True for the controls a user types into or picks from: line edits, combo
// and spin boxes, date editors, text boxes and lists/grids.
bool isEditor(const QWidget* widget);

// Walks the layouts of `root` and makes each label without a buddy the buddy
// of the editor beside it: the next cell of a grid row (or the cell below
// when the one to the right holds no editor), the field of a form row, the
// next item of a box layout (a label above or before its editor). When the
// editor sits in a nested layout, the first editor of that layout is taken.
// Editors that already have a label, or an accessible name of their own,
// keep them. A grid with no label is named by its group box's title or the
// window's title; a group inside another group by its own title. Safe to run
// more than once.
void pairLabels(QWidget* root);

// The label is the editor's buddy, and the editor is announced by it.
void pair(QLabel* label, QWidget* editor);

// The name an editor without a label of its own is announced by.
void name(QWidget* editor, const QString& text);

// The label text as it is announced: without the mnemonic marks.
QString announced(const QString& labelText);

} // namespace accessibility
