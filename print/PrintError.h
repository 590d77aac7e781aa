#pragma once

#include <QString>
#include <stdexcept>

// A print or file output that could not be done; message() is Spanish, ready for the user.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
