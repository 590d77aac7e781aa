#pragma once

#include "data/Esquema.h"

#include <QString>

class UserDialogs;

// The login's look at the schema of a database it is about to work in.
struct BaseAlEntrar {
    QString nombre;      // as the messages name it ("general", "de la compañía 001")
    QString archivo;     // as the engine opens it
    QString instalacion; // the installation folder (the session's server path)
    esquema::TipoBase tipo = esquema::TipoBase::Compania;
};

// True when the work may go on: the database is current, or an administrator
// had it backed up and upgraded now, in a progress window. Otherwise the user
// has been told why: a database from a newer program (refused for everyone,
// nothing written), an older one and a user who is not an administrator, an
// administrator who declined, or a backup or upgrade that failed. Every
// dialog is shown with no transaction open.
bool revisar_esquema_al_entrar(const BaseAlEntrar& base, const QString& usuario, const QString& clave,
                               bool administrador, UserDialogs& dialogos);

// The same for the general database of the installation at `servidor` and then for the
// company `compania`, the user's administrator flag read from the general database.
bool esquemas_al_entrar(const QString& servidor, const QString& compania, const QString& usuario,
                        const QString& clave, UserDialogs& dialogos);
