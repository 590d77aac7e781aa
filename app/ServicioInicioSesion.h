#pragma once

#include <QColor>
#include <QString>

class Session;
class Tfdm;

// What a login loads once the user and the company are known: the company
// database, the settings, the user's rights in the general database and the
// user's profile in the company, all into the session. It opens no window and
// asks nothing: a step that cannot run throws, and the main window reports it.
class ServicioInicioSesion {
public:
    explicit ServicioInicioSesion(Tfdm& dm);

    // Connects the company database of the session's server and company with
    // the user's login; desconectar_compania closes it again.
    void conectar_compania();
    void desconectar_compania();
    // Reads the settings into the session (window and priority colours) and
    // returns the company's name.
    QString leer_configuracion();
    // Reads, through the general database opened with the user's own login
    // and closed again, the administrator flag and the company's logo.
    void leer_general();
    // Reads the user's profile in the company (branch, adviser, accounting
    // year and period, camera), the doctor or nurse the user is, and the
    // search time-out. False when the company has no such user.
    bool leer_perfil();

    // A colour of the settings: a standard colour name ("clRed", "red") or an
    // integer holding blue, green and red bytes (0x00BBGGRR).
    static QColor color_desde_texto(const QString& text);

private:
    QString tercero_de_usuario(const QString& sql);

    Tfdm& dm_;
    Session& session_;
};
