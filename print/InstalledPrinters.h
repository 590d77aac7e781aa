#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A printer installed on this workstation.
struct InstalledPrinter {
    QString name;
    QString location; // where it is connected; may be empty
    bool isDefault = false;
};

// The printers installed on this workstation, the one list every print window offers: the
// system's, unless whoever holds it gives its own source (tests).
class InstalledPrinters {
public:
    using Source = std::function<QList<InstalledPrinter>()>;

    InstalledPrinters();
    explicit InstalledPrinters(Source source) : source_(std::move(source)) {}

    QList<InstalledPrinter> list() const { return source_ ? source_() : QList<InstalledPrinter>(); }
    QStringList names() const;

private:
    Source source_;
};
