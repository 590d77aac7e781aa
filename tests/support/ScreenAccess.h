#pragma once

// How a screen reader and the keyboard meet a screen, read through Qt's own
// accessibility interface. Used by the table of every registered screen
// (tests/ui/test_screen_access.cpp) and by the tests of the shell's dialogs.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>

#include <cstdlib>
#include <gtest/gtest.h>

namespace acceso {

inline QString nombreAccesible(QWidget* w) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

// What the user types into or picks from, as a screen reader sees it.
inline bool esEditor(QWidget* w) {
    if (qobject_cast<QLineEdit*>(w))
        return !qobject_cast<QComboBox*>(w->parentWidget()) &&
               !qobject_cast<QAbstractSpinBox*>(w->parentWidget());
    return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QAbstractItemView*>(w);
}

inline QString sinMnemonico(QString texto) {
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return texto;
}

// The label a sighted user reads as the editor's, found on the screen as
// drawn: the nearest thing to the editor's left on its line, or, when nothing
// stands there, the nearest thing right above its left edge, if that is a
// label.
inline QLabel* etiquetaAlLado(QWidget* pantalla, QWidget* editor, const QList<QWidget*>& visibles) {
    const auto rect = [pantalla](QWidget* w) { return QRect(w->mapTo(pantalla, QPoint(0, 0)), w->size()); };
    const QRect e = rect(editor);
    QWidget* izquierda = nullptr;
    int distancia = 41;
    for (QWidget* w : visibles) {
        const QRect r = rect(w);
        if (w == editor || w->isAncestorOf(editor) || editor->isAncestorOf(w) || r.right() >= e.left())
            continue;
        const int medio = r.center().y();
        if (medio < e.top() || medio > e.bottom())
            continue;
        if (e.left() - r.right() < distancia) {
            distancia = e.left() - r.right();
            izquierda = w;
        }
    }
    if (izquierda)
        return qobject_cast<QLabel*>(izquierda);
    QWidget* arriba = nullptr;
    distancia = 13;
    for (QWidget* w : visibles) {
        const QRect r = rect(w);
        if (w == editor || w->isAncestorOf(editor) || editor->isAncestorOf(w) || r.bottom() >= e.top())
            continue;
        if (std::abs(r.left() - e.left()) > 12)
            continue;
        if (e.top() - r.bottom() < distancia) {
            distancia = e.top() - r.bottom();
            arriba = w;
        }
    }
    return qobject_cast<QLabel*>(arriba);
}

// The object name of the editor that has the focus, when it is on `pantalla`.
inline QString campoConFoco(QWidget* pantalla) {
    QWidget* foco = QApplication::focusWidget();
    if (foco && qobject_cast<QComboBox*>(foco->parentWidget()))
        foco = foco->parentWidget(); // an editable combo box's edit
    return foco && pantalla->isAncestorOf(foco) ? foco->objectName()
                                                : QStringLiteral("(fuera de la pantalla)");
}

// Every editor of `pantalla` the user can reach is announced by a name; the
// label a sighted user reads beside it is that name and its buddy; a grid
// announces each visible column by its title; a group its own title.
inline void revisarEditores(QWidget* pantalla) {
    QList<QWidget*> visibles;
    for (QWidget* w : pantalla->findChildren<QWidget*>())
        if (w->isVisible() && w->window() == pantalla->window() &&
            (qobject_cast<QLabel*>(w) || esEditor(w) || w->focusPolicy() != Qt::NoFocus))
            visibles << w;
    int editores = 0;
    for (QWidget* w : visibles) {
        if (!esEditor(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled())
            continue;
        ++editores;
        const QString nombre = nombreAccesible(w);
        SCOPED_TRACE(w->objectName().toStdString() + " (" + w->metaObject()->className() + ")");
        EXPECT_FALSE(nombre.trimmed().isEmpty());
        if (QLabel* etiqueta = etiquetaAlLado(pantalla, w, visibles)) {
            EXPECT_EQ(nombre, sinMnemonico(etiqueta->text()));
            EXPECT_EQ(etiqueta->buddy(), w); // its mnemonic reaches the editor
        }
        // a grid announces each column by its title
        if (auto* vista = qobject_cast<QAbstractItemView*>(w); vista && vista->model()) {
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
            QAccessibleTableInterface* tabla = i ? i->tableInterface() : nullptr;
            if (!tabla)
                continue;
            auto* cabecera = qobject_cast<QTableView*>(vista)
                                 ? qobject_cast<QTableView*>(vista)->horizontalHeader()
                                 : nullptr;
            for (int c = 0; c < vista->model()->columnCount(); ++c) {
                if (cabecera && cabecera->isSectionHidden(c))
                    continue;
                EXPECT_EQ(tabla->columnDescription(c),
                          vista->model()->headerData(c, Qt::Horizontal).toString());
                EXPECT_FALSE(tabla->columnDescription(c).trimmed().isEmpty()) << "columna " << c;
            }
        }
    }
    EXPECT_GT(editores, 0);
    // a group is announced by its own title, a group inside another one too
    for (QGroupBox* grupo : pantalla->findChildren<QGroupBox*>()) {
        if (!grupo->isVisible() || grupo->window() != pantalla->window() || grupo->title().isEmpty())
            continue;
        EXPECT_EQ(nombreAccesible(grupo).trimmed(), sinMnemonico(grupo->title()).trimmed())
            << grupo->objectName().toStdString();
    }
}

} // namespace acceso
