#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

class FbConnection;

// A message not read yet, as the message alert shows it.
struct MensajeSinLeer {
    QString id;
    QString autor;
    QString mensaje;
    int nivel = 0; // MENS_NIVEL: 1 high, 2 medium, 3 normal
};

// An appointment of a doctor about to start.
struct CitaProxima {
    QString paciente; // TERC_NOM
    QString tipo;     // TIDO_NOMLARGO
    QString hora;     // PRCI_HORAINI
};

// A commitment of the agenda that is due and neither done nor cancelled.
struct CompromisoVencido {
    QString tipo;    // CRTE_NOMBRE
    QString cliente; // TERC_NOM
    QString obs;
    QString fecha;
    QString hora;
    QString prioridad;
    QString id; // CRCO_ID
};

// What the main window's reminders read from the company database: the
// user's unread messages (and marking one read), a doctor's appointments
// about to start and an adviser's due commitments. Values go to the
// statements as parameters; each value comes back as the database's text.
// Errors travel as exceptions to the caller's error handling.
class ServicioAvisos {
public:
    explicit ServicioAvisos(FbConnection& compania) : compania_(compania) {}

    // The messages addressed to `usuario` that are not read yet.
    std::vector<MensajeSinLeer> mensajes_sin_leer(const QString& usuario) const;
    // The author of message `id`; empty when there is none.
    QString autor_mensaje(qint64 id) const;
    void marcar_leido(qint64 id) const;

    // The doctor's appointments of `fecha` that start between `desde` and
    // `hasta` (whole seconds, both included).
    std::vector<CitaProxima> citas(const QString& medico, const QDate& fecha, const QTime& desde,
                                   const QTime& hasta) const;
    // The adviser's commitments due by `ahora` (of an earlier day, or of its
    // day at or before its time, to the second), by priority, then newest first.
    std::vector<CompromisoVencido> compromisos_vencidos(qint64 asesor, const QDateTime& ahora) const;

private:
    FbConnection& compania_;
};
