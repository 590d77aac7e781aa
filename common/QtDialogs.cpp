#include "common/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {
QWidget* parentWindow() { return QApplication::activeWindow(); }
const QString caption() { return QApplication::applicationDisplayName(); }
} // namespace

void QtDialogs::beep() { QApplication::beep(); }

void QtDialogs::error(const QString& text) {
    QMessageBox::critical(parentWindow(), caption().isEmpty() ? QStringLiteral("Error") : caption(), text);
}

void QtDialogs::information(const QString& text) {
    QMessageBox::information(parentWindow(), caption(), text);
}

bool QtDialogs::confirm(const QString& text) {
    return QMessageBox::question(parentWindow(), caption(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

std::optional<QString> QtDialogs::askText(const QString& title, const QString& label) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), title, label, QLineEdit::Normal, QString(), &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

QString QtDialogs::openFileName(const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parentWindow(), title, QString(), filter);
}

QString QtDialogs::saveFileName(const QString& title, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(parentWindow(), title, suggested, filter);
}

QString QtDialogs::saveFileNameWithType(const QString& title, const QString& suggested, const QString& filter,
                                        int& filterIndex) {
    const QStringList filters = filter.split(QStringLiteral(";;"));
    QString selected = filterIndex >= 0 ? filters.value(filterIndex) : QString();
    const QString name = QFileDialog::getSaveFileName(parentWindow(), title, suggested, filter, &selected);
    filterIndex = name.isEmpty() ? -1 : int(filters.indexOf(selected));
    return name;
}

QString QtDialogs::chooseItem(const QString& title, const QString& label, const QStringList& items,
                              const QString& current) {
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parentWindow(), title, label, items,
                                                 qMax(0, int(items.indexOf(current))), false, &ok);
    return ok ? chosen : QString();
}
