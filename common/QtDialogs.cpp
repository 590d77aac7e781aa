/*
 * Shows the program's dialogs with Qt's standard boxes, using the active window as parent and the
 * application's display name as caption. runWithProgress runs work on a separate thread under a
 * modal busy dialog. The work reports lines through queued calls, and its failure is thrown again
 * on the caller's thread.
 */
#include "common/QtDialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>

#include <exception>
#include <thread>

namespace {
// With no active window, this returns null and dialogs open without a parent.
QWidget* parentWindow() { return QApplication::activeWindow(); }
const QString caption() { return QApplication::applicationDisplayName(); }
} // namespace

void QtDialogs::beep() { QApplication::beep(); }

void QtDialogs::error(const QString& text) {
    // Only errors fall back to the title "Error" when no display name is set. Other boxes show an
    // empty caption.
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
    // Cancel gives nullopt, while an accepted empty entry gives an empty string.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

QString QtDialogs::openFileName(const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parentWindow(), title, QString(), filter);
}

QString QtDialogs::saveFileName(const QString& title, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(parentWindow(), title, suggested, filter);
}

// On entry, filterIndex picks the starting filter in the ";;"-separated list; for example, 1 in
// "PDF (*.pdf);;CSV (*.csv)" preselects CSV. On return, it holds the chosen filter's index, or -1
// when cancelled.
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
    // A current item that is not in the list selects the first item. The list cannot be edited,
    // and cancel gives an empty string.
    const QString chosen = QInputDialog::getItem(parentWindow(), title, label, items,
                                                 qMax(0, int(items.indexOf(current))), false, &ok);
    return ok ? chosen : QString();
}

void QtDialogs::runWithProgress(const QString& title, const std::function<void(const Report& report)>& work) {
    // Right after a question no window may be active yet: the program's main window is the parent
    // then, so the progress shows over it, framed and centred, not in a corner of the screen.
    QWidget* parent = parentWindow();
    // Falls back to the largest visible top-level window that is not a tooltip.
    if (!parent)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow() && !w->windowFlags().testFlag(Qt::ToolTip) &&
                (!parent || w->width() * w->height() > parent->width() * parent->height()))
                parent = w;
    // A range of 0 to 0 shows a busy indicator. With no cancel button and a minimum duration of 0,
    // the dialog appears at once and cannot be cancelled.
    QProgressDialog dialog(title, QString(), 0, 0, parent);
    dialog.setWindowTitle(caption().isEmpty() ? title : caption());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setCancelButton(nullptr);
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(520);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setAccessibleName(title);
    dialog.adjustSize();
    // Centres the dialog on the parent's frame, or on the primary screen's free area when there is
    // no parent.
    const QRect area =
        parent ? parent->frameGeometry()
               : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                   : QRect());
    if (area.isValid())
        dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    dialog.show();

    QEventLoop loop;
    QPointer<QProgressDialog> shown(&dialog);
    std::exception_ptr failure;
    // The lines reach the window through its event queue, whatever thread tells them.
    const Report report = [&dialog, shown, title](const QString& line) {
        QMetaObject::invokeMethod(
            &dialog,
            [shown, title, line] {
                if (shown)
                    shown->setLabelText(title + QStringLiteral("\n") + line);
            },
            Qt::QueuedConnection);
    };
    // Any exception from the work is stored here, so it does not end the thread, and is thrown
    // again after the join.
    std::thread worker([&] {
        try {
            work(report);
        } catch (...) {
            failure = std::current_exception();
        }
        // The quit is queued, so the loop exits from its own thread once the work is done.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The user cannot close the window; the thread is joined before anything it uses goes away.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    // Drops queued label updates still pending, so none reaches the dialog after this function
    // returns.
    QCoreApplication::removePostedEvents(&dialog);
    dialog.hide();
    if (failure)
        std::rethrow_exception(failure);
}
