/*
 * Keeps one QSettings store chosen at construction (an INI file named by an environment variable,
 * else the native system-scope store), and reads or writes it through keyExists, value, setValue
 * and sync. diraplicacion opens a new Registry on each call and reports a missing key through the
 * current UserDialogs.
 */
#include "common/Registry.h"

#include <QSettings>

Registry::Registry() {
    const QByteArray file = qgetenv("TEVANOR_REGISTRY");
    if (!file.isEmpty())
        settings_ = std::make_unique<QSettings>(QString::fromLocal8Bit(file), QSettings::IniFormat);
    else
        settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::SystemScope,
                                                QStringLiteral("Quorvel"), QStringLiteral("Tevanor"));
}

Registry::~Registry() = default;

bool Registry::keyExists() const {
    // Syncing first picks up what another process wrote. Any status error counts as no key, and so
    // does a store that holds no keys at all.
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        return false;
    return !settings_->allKeys().isEmpty();
}

QString Registry::value(const QString& name) const { return settings_->value(name).toString(); }

void Registry::setValue(const QString& name, const QString& value) { settings_->setValue(name, value); }

bool Registry::sync() {
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QString Registry::location() const { return settings_->fileName(); }

#include "common/UserDialogs.h"

QString diraplicacion() {
    Registry registry;
    if (!registry.keyExists()) {
        UserDialogs::current().error(QStringLiteral(
            "No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\Quorvel\\Tevanor\\Directorio"));
        return {};
    }
    return registry.value(QStringLiteral("Directorio"));
}
