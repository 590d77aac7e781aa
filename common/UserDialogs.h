#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The one door through which the program talks to the user in dialogs:
// error and information boxes, yes/no questions, file choosers, a choice from a list. Screens and
// services never create message boxes themselves; tests install a scripted
// implementation and read back what was shown.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    virtual void beep() = 0;
    // Error dialog with the single button OK.
    virtual void error(const QString& text) = 0;
    // Information dialog with the single button OK.
    virtual void information(const QString& text) = 0;
    // Confirmation with Yes and No; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // A line of text typed by the user; nullopt when cancelled.
    virtual std::optional<QString> askText(const QString& title, const QString& label) = 0;
    // Empty text when cancelled.
    virtual QString openFileName(const QString& caption, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& suggested, const QString& filter) = 0;
    // Save dialog that also tells which entry of the ";;"-separated filter
    // list was chosen, counted from 0 (-1 when cancelled). An entry given in
    // filterIndex (0 or more) is the one the dialog starts on.
    virtual QString saveFileNameWithType(const QString& caption, const QString& suggested,
                                         const QString& filter, int& filterIndex) = 0;
    // One of items picked from a list under the label, starting on `current`; empty when
    // cancelled.
    virtual QString chooseItem(const QString& caption, const QString& label, const QStringList& items,
                               const QString& current) = 0;

    // Tells the lines of a long work as it goes; may be called from any thread.
    using Report = std::function<void(const QString& line)>;
    // Runs `work` on a thread of its own while a window under `caption`, which the user
    // cannot close, shows the last line the work reported; returns once the work has ended,
    // rethrowing what it threw. The work must not show dialogs itself.
    virtual void runWithProgress(const QString& caption,
                                 const std::function<void(const Report& report)>& work) = 0;

    // The dialogs service in use; never null (a Qt one unless replaced).
    static UserDialogs& current();
    // Replaces the service; returns the previous one. The caller keeps ownership.
    static UserDialogs* install(UserDialogs* dialogs);
};
