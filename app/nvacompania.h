#pragma once

#include "app/dialogocompania.h"

class FbConnection;
class QLabel;
struct DatosCompania;

// "Nueva compañía": registers a new working company. Copies the company
// template of the installation folder into datos/<code>/zentavo.fdb, puts
// the company's name, tax identification, first branch and the company as a
// third party into it, gives the creating user a profile there, and stores
// the COMPANIA row (logo included) and the user's link in the general
// database, all in one save over both databases. When a step fails after the
// copy nothing is stored, the copied database (and the folder made for it) is
// removed again and the dialog stays open with what
// was typed, so the user may correct it and try again.
class Tfnvacompania : public Tfdialogocompania {
    Q_OBJECT
public:
    explicit Tfnvacompania(Origen owner);
    ~Tfnvacompania() override;

    // "F2: &Grabar": creates the company.
    void SBGrabarClick() override;

    // Progress panel: the step being done.
    QLabel* PProgreso = nullptr;

    // Where the template was copied to, and whether the company folder was
    // made for it (and goes again when the creation fails).
    struct CopiaPlantilla {
        QString carpeta;
        QString base;
        bool carpetaCreada = false;
    };

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildProgress();
    // The code check run each time COMP_COD changes to a non-empty value.
    void valida_codigo();
    void grabar();
    // Makes the company folder and copies the template into it; false, with
    // the message shown, when a database is already there.
    bool copia_plantilla(const QString& codigo, CopiaPlantilla& copia);
    // Opens the copied database in `conexion`, brings it to this program's
    // schema and saves the new company's rows; see ServicioCompanias.
    bool registra(FbConnection& conexion, const DatosCompania& datos);
    void progreso(const QString& texto);
};
