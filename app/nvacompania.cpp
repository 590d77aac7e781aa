#include "app/nvacompania.h"

#include "app/ServicioCompanias.h"
#include "app/fichacompania.h"
#include "app/principal.h"
#include "common/Registry.h"
#include "common/UserDialogs.h"
#include "data/FbConnection.h"
#include "data/dm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {
// Undoes what an unfinished creation left on disk: the copied database and
// the company folder when this attempt made it.
void quita_copia(FbConnection& conexion, const Tfnvacompania::CopiaPlantilla& copia) {
    try {
        conexion.close();
    } catch (...) {
        conexion.discard();
    }
    QFile::remove(copia.base);
    if (copia.carpetaCreada)
        QDir().rmdir(copia.carpeta);
}
} // namespace

Tfnvacompania::Tfnvacompania(Origen owner)
    : Tfdialogocompania(owner, QStringLiteral("fnvacompania"), QStringLiteral("Nueva compañía")) {
    buildLayout();
    buildProgress();
    wireSignals();
    // The COMPANIA rows are not needed here, only their columns and a new row.
    ServicioCompanias::compania_nueva(CCompania);
    CCompania.onFieldChange = [this](ClientDataSet&, const Field& f) {
        if (f.name == QStringLiteral("COMP_COD"))
            valida_codigo();
    };
    openData(
        [this] {
            CCompania.open();
            CCompania.append();
        },
        Ficha->ECodigo);
    ready();
}

void Tfnvacompania::buildProgress() {
    PProgreso = new QLabel(this);
    PProgreso->setObjectName(QStringLiteral("PProgreso"));
    PProgreso->setAlignment(Qt::AlignCenter);
    PProgreso->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PProgreso->setLineWidth(2);
    PProgreso->setAutoFillBackground(true);
    QFont negrita = PProgreso->font();
    negrita.setBold(true);
    PProgreso->setFont(negrita);
    PProgreso->resize(420, 48);
    PProgreso->hide();
}

Tfnvacompania::~Tfnvacompania() = default;

void Tfnvacompania::resizeEvent(QResizeEvent* event) {
    ScreenBase::resizeEvent(event);
    PProgreso->move((width() - PProgreso->width()) / 2, (height() - PProgreso->height()) / 2);
}

void Tfnvacompania::progreso(const QString& texto) {
    PProgreso->setText(texto);
    PProgreso->setVisible(!texto.isEmpty());
    if (!texto.isEmpty())
        PProgreso->raise();
    repaint();
}

void Tfnvacompania::valida_codigo() {
    const QString codigo = CCompania.text(QStringLiteral("COMP_COD"));
    if (codigo.isEmpty())
        return;
    auto rechaza = [this](const QString& mensaje) {
        UserDialogs::current().error(mensaje);
        CCompania.setValue(QStringLiteral("COMP_COD"), Value());
    };
    if (codigo.size() != 3) {
        rechaza(QStringLiteral("El código debe incluir tres dígitos o letras."));
        return;
    }
    for (const QChar c : codigo)
        if (c.isSpace()) {
            rechaza(QStringLiteral("El nombre de la compañía no debe incluir espacios."));
            return;
        }
    // The code names the company's folder: letters and digits only.
    for (const QChar c : codigo)
        if (!c.isLetterOrNumber()) {
            rechaza(QStringLiteral("El código debe incluir tres dígitos o letras."));
            return;
        }
    if (ServicioCompanias(session().general()).compania_registrada(codigo))
        rechaza(QStringLiteral("Error, compañía ya registrada."));
}

void Tfnvacompania::SBGrabarClick() {
    services().protect([this] { grabar(); });
}

void Tfnvacompania::grabar() {
    Ficha->guarda();
    if (!CCompania.active())
        return;
    // The code is required in COMPANIA: checked before the row is posted.
    if (CCompania.text(QStringLiteral("COMP_COD")).isEmpty() ||
        CCompania.text(QStringLiteral("COM_NOMBRE")).isEmpty()) {
        UserDialogs::current().error(QStringLiteral("Debe indicar el código y el nombre de la compañía."));
        return;
    }
    CCompania.post();

    const DatosCompania datos{
        CCompania.text(QStringLiteral("COMP_COD")), CCompania.text(QStringLiteral("COM_NOMBRE")),
        CCompania.text(QStringLiteral("COMP_NIT")), CCompania.text(QStringLiteral("COMP_DIR")),
        CCompania.text(QStringLiteral("COMP_TELS"))};
    CopiaPlantilla copia;
    if (!copia_plantilla(datos.codigo, copia))
        return;

    FbConnection conexion(QStringLiteral("ConCompania"));
    bool guardada = false;
    try {
        guardada = registra(conexion, datos);
    } catch (...) {
        // Nothing was stored in either database; only the copy is left to remove.
        quita_copia(conexion, copia);
        progreso(QString());
        throw; // reported by the program-wide handler
    }
    if (!guardada) {
        quita_copia(conexion, copia);
        progreso(QString());
        return; // the row stays pending, as typed
    }

    progreso(QString());
    grabado_ = true;
    closeScreen();
}

bool Tfnvacompania::copia_plantilla(const QString& codigo, CopiaPlantilla& copia) {
    const QString dir = ::diraplicacion();
    // Folders: datos, then the company's own.
    progreso(QStringLiteral("Creando carpeta DATOS\\") + codigo + QStringLiteral("..."));
    const QString datos = dir + QStringLiteral("/datos");
    if (!QDir(datos).exists() && !QDir().mkdir(datos))
        UserDialogs::current().error(QStringLiteral("Error creando el subdirectorio datos"));
    copia.carpeta = datos + QLatin1Char('/') + codigo;
    copia.carpetaCreada = false;
    if (!QDir(copia.carpeta).exists()) {
        copia.carpetaCreada = QDir().mkdir(copia.carpeta);
        if (!copia.carpetaCreada)
            UserDialogs::current().error(QStringLiteral("Error creando el subdirectorio de la compañía."));
    }

    // The template; never over an existing database.
    copia.base = copia.carpeta + QStringLiteral("/zentavo.fdb");
    if (!QFile::copy(dir + QStringLiteral("/sop/zentavo.fdb"), copia.base)) {
        if (copia.carpetaCreada)
            QDir().rmdir(copia.carpeta);
        progreso(QString());
        UserDialogs::current().error(QStringLiteral("Error. Ya existe la base datos."));
        return false;
    }
    // A write-protected template must not give a write-protected company.
    QFile(copia.base)
        .setPermissions(QFile(copia.base).permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool Tfnvacompania::registra(FbConnection& conexion, const DatosCompania& datos) {
    const QString usuario = session().cod_usuario;
    progreso(QStringLiteral("Abriendo la base de datos de la compañía ") + datos.codigo +
             QStringLiteral("..."));
    const QString servidor = session().has<TFprincipal>() ? session().servidor : QString();
    conexion.setParam(QStringLiteral("Database"),
                      servidor + QStringLiteral("/datos/") + datos.codigo + QStringLiteral("/zentavo.fdb"));
    conexion.setParam(QStringLiteral("User_Name"), usuario);
    conexion.setParam(QStringLiteral("password"), session().has<TFprincipal>() ? session().clave : QString());
    conexion.open();

    // A template made by an older program gives a company of its version: it is brought to
    // this program's before its first row (a template from a newer one is refused).
    progreso(QStringLiteral("Actualizando la base de datos de la compañía ") + datos.codigo +
             QStringLiteral("..."));
    ServicioCompanias::actualizar_base(conexion, usuario);

    progreso(QStringLiteral("Registrando usuario y accesos ..."));
    const bool guardada =
        ServicioCompanias(session().general()).registrar_compania(conexion, CCompania, datos, usuario);
    conexion.close();
    return guardada;
}
