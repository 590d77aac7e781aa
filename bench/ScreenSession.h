#pragma once

// What a bench of the program's screens runs on: the shared data module
// signed in on the bench's database, its log in a temporary directory, and
// the dialogs answered by script.

#include "bench/BenchDatabase.h"
#include "common/ScriptedDialogs.h"
#include "data/Installation.h"
#include "data/dm.h"

#include <QString>
#include <QTemporaryDir>

#include <firebird/Interface.h>

namespace bench {

struct ScreenSession {
    QTemporaryDir logDir;
    ScriptedDialogs dialogs;
    Tfdm dm;

    // Signs in as the administrator's user on the database at `path`, once the bench's own
    // data modules are made; `administrator` gives the session the administrator's rights,
    // `configuration` loads the company's configuration.
    Firebird::IAttachment* signIn(const QString& path, bool administrator, bool configuration) {
        dm.diraplicacion = [this] { return logDir.path(); };
        dm.session.cod_usuario = Installation::adminUser();
        if (administrator)
            dm.session.es_administrador = true;
        openAdmin(dm.Zentavo, path);
        if (configuration)
            dm.cargue_configuracion();
        return dm.Zentavo.attachment();
    }
};

} // namespace bench
