#pragma once

class QEvent;
class QObject;
class QWidget;

// Lists that pick a row on Enter, wherever the focus is in them (the search
// edit included: the search runs from its button). True when `event` is a
// plain Enter pressed in `screen` or one of its enabled controls.
bool es_enter_de_seleccion(const QWidget* screen, QObject* watched, QEvent* event);
