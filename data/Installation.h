#pragma once

#include <QString>

// Creates an installation folder: the general database, the company
// template, a demo company with its users, patients and exam types, the
// SERVIDORES.cfg and impresoras.cfg files, and the registry entries that
// point at it. Or joins a workstation to a server's installation.
//
// Every desk user of an installation is a member of one system group. Run
// as root, the folder and what it holds go to that group, folders setgid
// (what is made in them later stays the group's) and everything writable by
// the group: the databases, the embedded engine's lock folder "bloqueos",
// conexion.cfg, ERRORES.TXT and the companies made later. A server
// installation's databases go to the Firebird server's own user instead,
// out of the desk users' reach.
class Installation {
public:
    struct Options {
        // HOST or HOST/PORT of the Firebird server that serves the databases
        // from this folder; empty for an installation opened embedded.
        QString server;
        // The desk users' group, a name or a number; empty for the default
        // "tomamuestras". Folders and files go to it only when run as root.
        QString group;
    };

    // Throws std::runtime_error with a Spanish text when the folder already
    // holds an installation or something cannot be created.
    static void create(const QString& dir, const Options& options = {});

    // A client workstation of a server installation: a local folder (by
    // default the server's folder name) with SERVIDORES.cfg listing only
    // LOCATION ("HOST[/PORT]:DIR"), an impresoras.cfg without mappings and
    // the registry pointing at it; no database.
    static void join(const QString& location, const QString& folder = {}, const QString& group = {});

    // The system group of the desk users unless told otherwise.
    static QString defaultGroup() { return QStringLiteral("tomamuestras"); }
    // Gives the folder and everything in it back to the desk users' group
    // (root only; nothing otherwise): run after the engine, as root, made
    // files of its own there (lock files it hands to the firebird user).
    static void restoreAccess(const QString& dir, const QString& group = {});

    // Creates an empty company template database from the scripts: the base
    // schema, every upgrade step and the seed rows.
    static void createTemplate(const QString& file);
    // Creates the general database (without demo rows), with every step.
    static void createGeneral(const QString& file);
    // Runs one of the bundled scripts ("zentavo.sql", ...) on a database.
    static void runBundledScript(const QString& database, const QString& script);

    // Text of a bundled script.
    static QByteArray scriptText(const QString& script);

    // The database user scripts run as when creating files.
    static QString adminUser();
    static QString adminPassword();
};
