/*
 * Tests key events so a list screen can treat Enter as a pick; Enter with Shift, Ctrl or Alt, or
 * Enter pressed in a disabled widget or one outside the screen, does not count.
 */
#include "masters/seleccion.h"

#include <QKeyEvent>
#include <QWidget>

bool es_enter_de_seleccion(const QWidget* screen, QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const auto* w = qobject_cast<QWidget*>(watched);
    return enter && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && w &&
           (w == screen || screen->isAncestorOf(w)) && w->isEnabled();
}
