#include "patients/nvotercerotm.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "patients/dmter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
const QString kQuince = QStringLiteral("[0-9]{0,15}");
}

Tfnvotercerotm::Tfnvotercerotm(Origen owner, const QString& nit)
    : Tfnvotercerotm(owner, nit, QStringLiteral("Fnvotercerotm"), Clase::Paciente) {}

Tfnvotercerotm::Tfnvotercerotm(Origen owner, const QString& nit, const QString& name, Clase clase)
    : Tffichatercerotm(owner, name, QStringLiteral("Nuevo tercero"), QStringLiteral("F2: Grabar"),
                       QStringLiteral("ESC:Cancelar"), clase) {
    ready(); // datasets wired to the shared error handling
    proteger_dv();
    services().protect([this] { abrir_selectores(); });
    tipoAplicado_ = false;
    services().protect([this] {
        CTerceros->setParam(QStringLiteral("NIT"), Value(QString()));
        CTerceros->open();
    });
    enlazar();
    CTerceros->afterInsert = [this](ClientDataSet&) { CTercerosAfterInsert(); };
    if (CTerceros->active())
        services().protect([this] { nuevo_registro(); });
    resize(437, 421);
    placeCentered(437, 421);

    soloDigitos_ = configuracion(QStringLiteral("PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT")) ==
                   QStringLiteral("NO");
    if (soloDigitos_) {
        // up to fifteen digits, nothing else typed; only the digits are stored
        DBEditNit->setValidator(new QRegularExpressionValidator(QRegularExpression(kQuince), DBEditNit));
    }

    // The identification the screen that opened this one asked for.
    if (!nit.isEmpty() && CTerceros->active())
        services().protect([&] {
            editar();
            CTerceros->setValue(QStringLiteral("TERC_NIT"), Value(nit));
        });
}

Tfnvotercerotm::~Tfnvotercerotm() = default;

void Tfnvotercerotm::nuevo_registro() {
    CTerceros->append(); // CTercerosAfterInsert gives the defaults
    mostrar();
}

void Tfnvotercerotm::CTercerosAfterInsert() {
    for (const char* campo : {"TERC_CLIE", "TERC_PROV", "TERC_EMPL", "TERC_EXENTO"})
        CTerceros->setValue(QString::fromLatin1(campo), Value(QStringLiteral("N")));
    if (clase() == Clase::General) // its box shows unchecked: it is stored so
        CTerceros->setValue(QStringLiteral("TERC_CONDUCTOR"), Value(QStringLiteral("N")));
    CTerceros->setValue(QStringLiteral("TERC_TIPOID"), Value(QStringLiteral("J")));
    CTerceros->setValue(QStringLiteral("TERC_ESTADO"), Value(QStringLiteral("S")));
    const QString sugerida = configuracion(QStringLiteral("CODIGO DE CIUDAD A SUGERIR"));
    const bool ofrecida = !sugerida.isEmpty() && CCiudades->active() &&
                          CCiudades->locate({QStringLiteral("CIUD_COD")}, {Value(sugerida)});
    CTerceros->setValue(QStringLiteral("PAIS_ID"), Value(QStringLiteral("169")));
    // Only a city the picker offers is suggested: an unknown or inactive code
    // would show an empty picker and be refused by the database at the save.
    if (ofrecida)
        CTerceros->setValue(QStringLiteral("CIUD_COD"), Value(sugerida));
}

void Tfnvotercerotm::campo_cambiado(const Field& field) {
    if (field.name == QStringLiteral("TERC_NIT")) {
        regla_identificacion();
    } else if (field.name == QStringLiteral("TERC_TIPOID")) {
        // the default type given at creation does not move the focus
        regla_tipo(tipoAplicado_);
        tipoAplicado_ = true;
    } else {
        Tffichatercerotm::campo_cambiado(field);
    }
}

void Tfnvotercerotm::regla_identificacion() {
    const QString nit = CTerceros->text(QStringLiteral("TERC_NIT"));
    if (nit.isEmpty())
        return;
    if (Tfdmter::de(session()).existe_nit(nit)) {
        UserDialogs::current().information(QStringLiteral("El Nit ya está Registrado."));
        CTerceros->setValue(QStringLiteral("TERC_NIT"), Value());
        CTerceros->setValue(QStringLiteral("TERC_DV"), Value());
        DBEditNit->setFocus();
        keepFocus();
        return;
    }
    if (soloDigitos_) {
        // An identification dv cannot take (letters, more than fifteen digits)
        // keeps an empty check digit; dv's refusal says why.
        CTerceros->setValue(QStringLiteral("TERC_DV"), Value());
        CTerceros->setValue(QStringLiteral("TERC_DV"), Value(QString::number(Tfdmter::dv(nit))));
    }
}

bool Tfnvotercerotm::identificacion_valida() const {
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,15}$"));
    return !soloDigitos_ || digitos.match(DBEditNit->text()).hasMatch();
}

bool Tfnvotercerotm::SBGrabarClick() {
    if (!CTerceros->active())
        return false;
    tomar_edicion();
    bool guardado = false;
    services().protect([&] {
        editar(); // a record kept after a refused save
        if (!componer_y_validar(true))
            return;
        // An identification handed over from another screen does not pass
        // through the editor's digit check.
        if (!identificacion_valida()) {
            UserDialogs::current().information(
                QStringLiteral("La identificación debe tener solo dígitos, máximo quince."));
            DBEditNit->setFocus();
            return;
        }
        // the same person registered before under another identification
        const QString otro = Tfdmter::de(session()).nit_duplicado(
            CTerceros->text(QStringLiteral("TERC_NIT")), CTerceros->text(QStringLiteral("TERC_NOM")),
            CTerceros->value(QStringLiteral("TERC_ANIV")).toDate());
        if (!otro.isEmpty() &&
            !UserDialogs::current().confirm(
                (clase() == Clase::General
                     ? QStringLiteral(
                           "Ya existe un tercero con el mismo nombre y fecha de aniversario (NIT %1). "
                           "¿Grabar de todos modos?")
                     : QStringLiteral(
                           "Ya existe un paciente con el mismo nombre y fecha de nacimiento (CC %1). "
                           "¿Grabar de todos modos?"))
                    .arg(otro))) {
            DBEditNom->setFocus();
            return;
        }
        if (!enviar())
            return; // refused and reported; the record stays to be sent again
        guardado = true;
    });
    if (!guardado) {
        services().protect([this] { editar(); }); // nothing typed is lost
        return false;
    }
    services().protect([this] { nuevo_registro(); });
    DBEditNit->setFocus();
    return true;
}

void Tfnvotercerotm::FormActivate() {
    // cities added meanwhile in the cities screen are offered; what is being
    // typed is taken first, so re-showing the record loses nothing
    tomar_edicion();
    services().protect([this] { cargar_ciudades(); });
    if (!volviendo_de_lista())
        DBEditNit->setFocus();
}

void Tfnvotercerotm::FormClose() {
    // the record being typed, or kept after a refused save, is dropped
    CTerceros->cancelUpdates();
}

Tfnvotercero::Tfnvotercero(Origen owner)
    : Tfnvotercerotm(owner, QString(), QStringLiteral("Fnvotercero"), Clase::General) {}

Tfnvotercero::~Tfnvotercero() = default;
