/*
 * Implements UserDialogs with Qt's standard message, input, file and progress dialogs. Each dialog
 * takes the active window as parent. The exception is runWithProgress, which falls back to the
 * largest visible window; it blocks user input and runs the work on a separate thread until the
 * work finishes.
 */
#pragma once

#include "common/UserDialogs.h"

// Dialogs shown with Qt's standard message boxes and file dialogs, parented
// to the active window.
class QtDialogs : public UserDialogs {
public:
    void beep() override;
    void error(const QString& text) override;
    void information(const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QString> askText(const QString& title, const QString& label) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& suggested, const QString& filter) override;
    // filterIndex is both input and output: the filter preselected on entry, and the one chosen on
    // return (-1 if cancelled).
    QString saveFileNameWithType(const QString& caption, const QString& suggested, const QString& filter,
                                 int& filterIndex) override;
    QString chooseItem(const QString& caption, const QString& label, const QStringList& items,
                       const QString& current) override;
    void runWithProgress(const QString& caption,
                         const std::function<void(const Report& report)>& work) override;
};
