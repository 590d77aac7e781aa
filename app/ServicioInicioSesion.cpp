/*
 * Loads a login's data into the session held by the Tfdm given at construction, using the
 * connections and datasets that Tfdm owns. leer_perfil reads the company connection that
 * conectar_compania opens, while leer_general opens the general database itself and closes it
 * before returning. The helper conectar reopens a connection with the session's user and password,
 * and consulta runs a one-parameter select through a UnitOfWork. The values read are written
 * straight into session fields and replace what an earlier login left there.
 */
#include "app/ServicioInicioSesion.h"

#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "data/Session.h"
#include "data/UnitOfWork.h"
#include "data/dm.h"

#include <QMap>

#include <stdexcept>

ServicioInicioSesion::ServicioInicioSesion(Tfdm& dm) : dm_(dm), session_(dm.session) {}

namespace {
void conectar(FbConnection& c, const QString& base, const Session& s) {
    // Closed first so that the new Database, User_Name and password take effect when the
    // connection opens again.
    c.close();
    c.setParam(QStringLiteral("Database"), base);
    c.setParam(QStringLiteral("User_Name"), s.cod_usuario);
    c.setParam(QStringLiteral("password"), s.clave);
    c.open();
}

// First column of the first row of a one-parameter select, in a transaction of its own.
Value consulta(FbConnection& c, const QString& sql, const QString& parametro) {
    UnitOfWork uow(c);
    // The UnitOfWork is committed right after the read, so no transaction stays open on c.
    const Value v = uow.value(sql, nullptr, {Value(parametro)});
    uow.commit();
    return v;
}
} // namespace

void ServicioInicioSesion::conectar_compania() {
    // With servidor "/srv" and company "001" the file opened is "/srv/datos/001/zentavo.fdb".
    conectar(dm_.Zentavo,
             session_.servidor + QStringLiteral("/datos/") + session_.cod_compania +
                 QStringLiteral("/zentavo.fdb"),
             session_);
}

void ServicioInicioSesion::desconectar_compania() { dm_.Zentavo.close(); }

QString ServicioInicioSesion::leer_configuracion() {
    // The settings are loaded before any configuracion lookup below reads them.
    dm_.cargue_configuracion();
    session_.color_ventana = dm_.configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                                               QStringLiteral("COLOR VENTANA PRINCIPAL"));
    // Each priority colour is read from the setting named COLOR COMPROMISOS DE PRIORIDAD plus its
    // level, such as "COLOR COMPROMISOS DE PRIORIDAD ALTA"; a value that is no colour throws and
    // leaves the later colours unset.
    auto prioridad = [this](const char* nivel) {
        return color_desde_texto(dm_.configuracion(QStringLiteral("CRM"), QStringLiteral("COMPROMISOS"),
                                                   QStringLiteral("COLOR COMPROMISOS DE PRIORIDAD ") +
                                                       QString::fromLatin1(nivel)));
    };
    session_.color_prioridad_normal = prioridad("NORMAL");
    session_.color_prioridad_media = prioridad("MEDIA");
    session_.color_prioridad_alta = prioridad("ALTA");
    return dm_.configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                             QStringLiteral("NOMBRE COMPAÑIA"));
}

void ServicioInicioSesion::leer_general() {
    conectar(dm_.ConGeneral, session_.servidor + QStringLiteral("/datos/general.fdb"), session_);
    session_.es_administrador =
        consulta(dm_.ConGeneral, QStringLiteral("select usua_admin from usuario where usua_cod = ?"),
                 session_.cod_usuario)
            .toString() == QStringLiteral("S");
    // Closed and reopened so that the companies are read again under the login just made.
    dm_.CCompania.close();
    dm_.CCompania.open();
    // Cleared first so that a company without a logo, or one not found, does not keep the logo of
    // the previous login.
    session_.logo_compania = QImage();
    if (dm_.CCompania.locate({QStringLiteral("COMP_COD")}, {Value(session_.cod_compania)})) {
        const QByteArray logo = dm_.CCompania.value(QStringLiteral("COMP_LOGO")).toBytes();
        // An empty blob leaves the image null and is not decoded.
        if (!logo.isEmpty())
            session_.logo_compania = QImage::fromData(logo);
    }
    dm_.ConGeneral.close();
}

QString ServicioInicioSesion::tercero_de_usuario(const QString& sql) {
    return consulta(dm_.Zentavo, sql, session_.cod_usuario).toString();
}

bool ServicioInicioSesion::leer_perfil() {
    ClientDataSet perfil(QStringLiteral("CUsracceso"));
    Provider pperfil(QStringLiteral("PUsracceso"), dm_.TUsracceso);
    perfil.setProvider(&pperfil);
    perfil.setCommandText(QStringLiteral("select * from usuario where user_cod = :COD"));
    perfil.setParam(QStringLiteral("COD"), Value(session_.cod_usuario));
    perfil.open();
    // With no profile row the session fields below keep their earlier values and the caller gets
    // false.
    if (perfil.isEmpty())
        return false;
    session_.usa_camara = perfil.text(QStringLiteral("USER_CAMARA")) == QStringLiteral("S");
    session_.sucursal = int(perfil.value(QStringLiteral("SUCU_ID")).toInt());
    session_.cod_asesor = perfil.value(QStringLiteral("VEND_COD")).toString();
    session_.ano_contable = perfil.text(QStringLiteral("USER_ANOCNT"));
    session_.periodo_contable = int(perfil.value(QStringLiteral("USER_PERCNT")).toInt());
    session_.nit_medico =
        tercero_de_usuario(QStringLiteral("SELECT TERC_NIT FROM MEDICOS WHERE MDCO_USUARIO = ?"));
    // The nurse lookup runs only when the doctor lookup gave empty text.
    if (session_.nit_medico.isEmpty())
        session_.nit_enfermera =
            tercero_de_usuario(QStringLiteral("SELECT TERC_NIT FROM ENFERMERAS WHERE ENFE_USUARIO = ?"));
    // The setting is read as a number and multiplied by 1000, so "5" gives 5000.
    session_.duracion_busqueda =
        int(Value(dm_.configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                    QStringLiteral("DURACION DE LAS BUSQUEDAS")))
                .toInt()) *
        1000;
    return true;
}

QColor ServicioInicioSesion::color_desde_texto(const QString& text) {
    const QString t = text.trimmed();
    bool isNumber = false;
    const qlonglong n =
        t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&isNumber, 16) : t.toLongLong(&isNumber);
    if (isNumber)
        return QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff));
    QString name = t;
    // A "cl" prefix in any case is removed, so "clRed" becomes "Red".
    if (name.startsWith(QStringLiteral("cl"), Qt::CaseInsensitive))
        name = name.mid(2);
    static const QMap<QString, QString> aliases = {{QStringLiteral("aqua"), QStringLiteral("cyan")},
                                                   {QStringLiteral("fuchsia"), QStringLiteral("magenta")},
                                                   {QStringLiteral("lime"), QStringLiteral("#00ff00")},
                                                   {QStringLiteral("moneygreen"), QStringLiteral("#c0dcc0")},
                                                   {QStringLiteral("skyblue"), QStringLiteral("#a6caf0")},
                                                   {QStringLiteral("cream"), QStringLiteral("#fffbf0")},
                                                   {QStringLiteral("medgray"), QStringLiteral("#a0a0a4")}};
    // The alias table is matched in lower case, so "clMoneyGreen" becomes "#c0dcc0"; names not in
    // it keep their own case.
    name = aliases.value(name.toLower(), name);
    const QColor c = QColor::fromString(name);
    // Text that is neither a number nor a known name throws invalid_argument, quoting the text as
    // it was given.
    if (!c.isValid())
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid color value").arg(text).toStdString());
    return c;
}
