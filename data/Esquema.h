#pragma once

#include "data/UserError.h"

#include <QString>

#include <functional>
#include <vector>

class FbConnection;

// The schema versions of the program's databases. A database records in
// VERSION_ESQUEMA every numbered upgrade step applied to it; the steps are
// scripts bundled with the program (db/pasos/<kind>/NNN_*.sql), each of which
// only adds to what is there, and a new database is the base script followed
// by every step. A database without VERSION_ESQUEMA comes from before the
// versions: step 1 looks up each object it defines and adds only the missing
// ones.
namespace esquema {

enum class TipoBase { General, Compania };

struct Paso {
    int numero = 0;
    QString nombre;  // from the step's first line, "-- Paso: <nombre>"
    QString recurso; // the script's resource path
};

// The program's steps for a kind of database, in order.
const std::vector<Paso>& pasos(TipoBase tipo);
// The version the program needs: its last step's number.
int versionDelPrograma(TipoBase tipo);
// The program's own version, recorded with every step it applies.
QString versionDelEjecutable();

struct Estado {
    bool conVersiones = false; // the database has VERSION_ESQUEMA
    int version = 0;           // its highest step (0 without steps)
    int versionPrograma = 0;
    std::vector<int> pendientes;   // the program's steps it lacks
    std::vector<int> desconocidos; // steps it holds that the program does not know
    bool masNueva() const { return !desconocidos.empty(); }
    bool alDia() const { return desconocidos.empty() && pendientes.empty(); }
};

// Reads the database's state in a read-only transaction; writes nothing.
Estado estado(FbConnection& conexion, TipoBase tipo);

// A database written by a newer program: this one must not touch it.
class BaseMasNueva : public UserError {
public:
    using UserError::UserError;
};

QString mensajeBaseMasNueva(const QString& nombre, const Estado& e);

// Told a line now and then while a long statement of a step runs.
using Progreso = std::function<void(const QString& linea)>;

// Applies the steps the database lacks, each recorded once complete. A step
// cut short (the program killed, the connection lost) is run again whole
// next time: what it already added is passed over. Throws BaseMasNueva,
// before writing anything, for a database from a newer program; DbError when
// a step fails (the steps before it stay recorded).
void actualizar(FbConnection& conexion, TipoBase tipo, const Progreso& progreso = {});

// Creates a database file with the base script and every step.
void crear(const QString& archivo, TipoBase tipo, const QString& usuario, const QString& clave);

} // namespace esquema
