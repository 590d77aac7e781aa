/*
 * Records each dialog call in public lists and answers from public queues that a test fills in
 * advance, consuming one entry per call. Construction installs the object as the current service
 * and destruction reinstalls the one it replaced, so nested instances must end in reverse order.
 * The save dialogs end in openFileName, so every file chooser draws from the same fileNames queue.
 */
#include "common/ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs() : previous_(UserDialogs::install(this)) {}

ScriptedDialogs::~ScriptedDialogs() { UserDialogs::install(previous_); }

void ScriptedDialogs::error(const QString& text) { errors << text; }

void ScriptedDialogs::information(const QString& text) { informations << text; }

bool ScriptedDialogs::confirm(const QString& text) {
    questions << text;
    // An empty queue answers No, and the question is still recorded.
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::askText(const QString&, const QString& label) {
    textQuestions << label;
    if (textAnswers.empty())
        return std::nullopt;
    const QString answer = textAnswers.front();
    textAnswers.pop_front();
    // A null entry stands for a cancelled prompt, while an empty but non-null string comes back as
    // typed text.
    if (answer.isNull())
        return std::nullopt;
    return answer;
}

QString ScriptedDialogs::openFileName(const QString&, const QString&) {
    if (fileNames.empty())
        return {};
    QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QString& suggested,
                                      const QString& filter) {
    suggestedNames << suggested;
    fileFilters << filter;
    return openFileName(caption, filter);
}

QString ScriptedDialogs::saveFileNameWithType(const QString& caption, const QString& suggested,
                                              const QString& filter, int& filterIndex) {
    offeredFileTypes << filterIndex;
    const QString name = saveFileName(caption, suggested, filter);
    // A cancelled dialog gives -1. Otherwise the offered index is kept, with a negative one raised
    // to 0, unless fileTypes supplies the answer. For example, offering -1 with fileTypes empty
    // gives 0.
    filterIndex = name.isEmpty() ? -1 : qMax(0, filterIndex);
    if (!name.isEmpty() && !fileTypes.empty()) {
        filterIndex = fileTypes.front();
        fileTypes.pop_front();
    }
    return name;
}

QString ScriptedDialogs::chooseItem(const QString&, const QString&, const QStringList& items,
                                    const QString& current) {
    offeredItems << items;
    currentItems << current;
    if (choices.empty())
        return {};
    const QString choice = choices.front();
    choices.pop_front();
    // A queued choice that is not among the offered items counts as cancelled, yet it is still
    // consumed.
    return items.contains(choice) ? choice : QString();
}

void ScriptedDialogs::runWithProgress(const QString& caption,
                                      const std::function<void(const Report& report)>& work) {
    progressCaptions << caption;
    work([this](const QString& line) { progressLines << line; });
}
