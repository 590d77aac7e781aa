#pragma once

#include "common/UserDialogs.h"

#include <QStringList>

#include <deque>

// Dialogs for tests: records everything shown, answers questions and file
// choosers from queues set up in advance (default: No, cancelled).
class ScriptedDialogs : public UserDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void beep() override { ++beeps; }
    void error(const QString& text) override;
    void information(const QString& text) override;
    bool confirm(const QString& text) override;
    // Answers from textAnswers (a null QString: cancelled; cancelled when the queue is empty).
    std::optional<QString> askText(const QString& title, const QString& label) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& suggested, const QString& filter) override;
    // Answers the file name from fileNames and, when one is given, the file
    // type from fileTypes (when that is empty: the type offered, else the first).
    QString saveFileNameWithType(const QString& caption, const QString& suggested, const QString& filter,
                                 int& filterIndex) override;
    // Answers from choices: the item when it is among those offered, else cancelled; an
    // empty queue cancels.
    QString chooseItem(const QString& caption, const QString& label, const QStringList& items,
                       const QString& current) override;
    // Runs the work at once, on this thread, recording the caption and every line reported.
    void runWithProgress(const QString& caption,
                         const std::function<void(const Report& report)>& work) override;

    QStringList errors;
    QStringList informations;
    QStringList questions;
    std::deque<bool> answers;
    QStringList textQuestions;
    std::deque<QString> textAnswers;
    std::deque<QString> fileNames;
    std::deque<int> fileTypes;
    // What each save dialog proposed and offered.
    QStringList suggestedNames;
    QStringList fileFilters;
    QList<int> offeredFileTypes;
    std::deque<QString> choices;
    // What each choice offered, and the item it started on.
    QList<QStringList> offeredItems;
    QStringList currentItems;
    int beeps = 0;
    QStringList progressCaptions;
    QStringList progressLines;

private:
    UserDialogs* previous_;
};
