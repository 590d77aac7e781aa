#pragma once

#include <QString>

#include <stdexcept>

// A print or file output that could not be done; message() is Spanish, ready for the user.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};
