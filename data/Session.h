#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <utility>

class FbConnection;
class Tfdm;

// A value one screen hands to the screen it opens (or a picker hands back to
// the screen waiting for it). The opener assigns it just before opening; the
// receiver reads it with take(), which also clears it, or with value() where
// the value is read and kept.
template <class T> class Handed {
public:
    Handed& operator=(T v) {
        value_ = std::move(v);
        return *this;
    }
    const T& value() const { return value_; }
    T take() { return std::exchange(value_, T{}); }
    void clear() { value_ = T{}; }

private:
    T value_{};
};

// Every value screens hand to each other, in one place.
struct HandOver {
    // The patient search being opened works in maintenance mode (set by the
    // main window, cleared by every other opener).
    Handed<bool> solo_consulta;
    // The list screen being created is a modal picker.
    Handed<bool> seleccion_modal;
    // Document type and prefix of the format to edit or move.
    Handed<QString> tipo_formato, prefijo_formato;
    // Article opened by the modify screen or picked in the article list.
    Handed<QString> codigo_articulo;
    // Number and author of the message being answered.
    Handed<QString> id_respuesta, autor_respuesta;
    // The sample whose labels are to be printed.
    Handed<QString> id_muestra;
    // The third party picked in a search, or the identification a new one
    // starts with.
    Handed<QString> nit_pendiente;
    // The third party a modification screen opens on.
    Handed<QString> nit_modificar;
    // The third party of a new commitment; the commitment an entry screen
    // opens on.
    Handed<QString> nit_compromiso, id_compromiso;
    Handed<bool> modifica_compromiso;
    // The account picked, opened or pre-filled; the text the account list
    // positions on.
    Handed<QString> codigo_cuenta, cuenta_buscada;

    void clear() { *this = HandOver{}; }
};

// What a screen works with: who is logged in, in which company, the two
// database connections, the settings read at start-up, the shared data
// services and the values screens hand to each other. The start-up sequence
// fills it; each screen reads it through ScreenBase::session().
class Session {
public:
    explicit Session(Tfdm& services) : services_(services) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Shared data services: configuration, ad-hoc statements, error handling.
    Tfdm& services() const { return services_; }
    // The working company's database and the general database.
    FbConnection& company() const;
    FbConnection& general() const;

    // --- the user
    QString cod_usuario; // login name, upper case
    QString nom_usuario; // display name
    QString clave;       // password typed at login
    bool es_administrador = false;
    QString cod_asesor; // adviser code in the agenda, empty when none
    int sucursal = 0;
    QString nit_medico;    // identification of the logged-in doctor, empty otherwise
    QString nit_enfermera; // identification of the logged-in nurse
    bool usa_camara = false;
    QString ano_contable;
    int periodo_contable = 0;

    // --- the company and where its databases are
    QString cod_compania;
    QString servidor; // database location chosen at login
    QImage logo_compania;

    // --- settings read at start-up
    QString modulo = QStringLiteral("CARTERA"); // module of the access rights
    int duracion_busqueda = 0;                  // incremental search time-out, milliseconds
    QString color_ventana;
    QColor color_prioridad_normal, color_prioridad_media, color_prioridad_alta;

    HandOver handOver;

private:
    Tfdm& services_;
};
