#pragma once

#include <QString>

class ClientDataSet;
class FbConnection;

// What a new company's database starts with, as typed in its record.
struct DatosCompania {
    QString codigo;
    QString nombre;
    QString nit;
    QString direccion;
    QString telefonos;
};

// The working companies and their users in the general database: the
// companies a user may work in, the administrator right, a user's name, the
// users of a company, the code check, the deletion of a company, and the save
// that registers a new company over its own database and the general one.
// The datasets given are the screens' own (over COMPANIA or the users);
// their statements take their values as parameters. Errors travel as
// exceptions to the caller's error handling.
class ServicioCompanias {
public:
    explicit ServicioCompanias(FbConnection& general) : general_(general) {}

    // Points `companias` at the companies `usuario` is linked to.
    static void companias_del_usuario(ClientDataSet& companias, const QString& usuario);
    // Points `compania` at the company `codigo` (no row when there is none).
    static void compania(ClientDataSet& compania, const QString& codigo);
    // Points `compania` at no row: its columns only, for a new company.
    static void compania_nueva(ClientDataSet& compania);
    // Points `usuarios` at USUA_COD, USUA_NOMBRE of every user of the company.
    static void usuarios_compania(ClientDataSet& usuarios, const QString& compania);

    // Whether the user is an administrator (USUA_ADMIN is "S").
    bool es_administrador(const QString& usuario) const;
    // The user's name; empty when the user is unknown.
    QString nombre_usuario(const QString& usuario) const;
    // Whether a company with this code is registered.
    bool compania_registrada(const QString& codigo) const;
    // Deletes the company's user links and its row together: a failure
    // leaves both in place.
    void borrar_compania(const QString& codigo) const;

    // Brings a new company's database (a copy of the template, open in
    // `nueva`) to this program's schema before its first row; a template
    // from a newer program is refused.
    static void actualizar_base(FbConnection& nueva, const QString& usuario);
    // One save over both databases: the new company's settings (name and
    // tax identification), its first branch, the company as a third party
    // and the creating user's profile in `nueva`; the COMPANIA row of
    // `compania` and the user's link in the general database. True when it
    // was committed; false when the COMPANIA row was refused (told once the
    // transaction has ended) and nothing was stored. A failing statement
    // throws, with nothing stored either.
    bool registrar_compania(FbConnection& nueva, ClientDataSet& compania, const DatosCompania& datos,
                            const QString& usuario) const;

private:
    FbConnection& general_;
};
