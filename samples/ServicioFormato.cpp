/*
 * Runs the database work behind sample labels on dm_.Zentavo: reads run in read-only transactions
 * and writes in default ones, and each is committed at the end, so an exception escapes before the
 * commit. filas_muestra reads the procedure's rows and then hands them to ServicioContenedores,
 * which reads the containers and the ordering setting in its own transactions. The reprint setting
 * and the logo are taken from datasets already open in dm_ rather than queried.
 */
#include "samples/ServicioFormato.h"

#include "common/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/dm.h"
#include "samples/ServicioContenedores.h"

#include <algorithm>

void ServicioFormato::mover_formato(int tipo, const QString& prefijo, int posiciones, int desde, int hasta,
                                    QChar accion) {
    // A default-mode transaction, because the procedure changes format elements; the six values
    // must follow the procedure's parameter order.
    FbTransaction tx(dm_.Zentavo);
    FbStatement st(tx, QStringLiteral("EXECUTE PROCEDURE MOVER_FORMATO(?, ?, ?, ?, ?, ?)"));
    st.execute(
        {Value(tipo), Value(prefijo), Value(posiciones), Value(desde), Value(hasta), Value(QString(accion))});
    tx.commit();
}

std::optional<qint64> ServicioFormato::ultima_muestra() {
    // max over an empty table is null, which becomes nullopt.
    const Value v = dm_.valor(QStringLiteral("select max(toma_id) from toma_muestra"));
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

QList<FilaRotulo> ServicioFormato::filas_muestra(qint64 muestra) {
    QList<FilaRotulo> filas;
    FbTransaction tx(dm_.Zentavo, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx, QStringLiteral("select * from impr_muestra(?)"));
    auto cursor = st.openCursor({Value(muestra)});
    const RowLayout& layout = cursor->layout();
    // Looks columns up by name, so a column the procedure lacks reads as a null Value instead of
    // failing.
    auto columna = [&](const char* name) -> Value {
        const int i = layout.indexOf(QLatin1String(name));
        return i < 0 ? Value() : cursor->value(size_t(i));
    };
    while (cursor->fetch()) {
        FilaRotulo f;
        f.nit = columna("NIT").toString();
        f.nombre = columna("NOMBRE").toString();
        f.idhis = columna("IDHIS").toString();
        // A null CODEXA leaves codexa empty, so con_contenedores gives that row no tube.
        if (const Value c = columna("CODEXA"); !c.isNull())
            f.codexa = int(c.toInt());
        f.nomexa = columna("NOMEXA").toString();
        f.obs = columna("OBS").toString();
        f.fecha = columna("FECHA").toDate();
        f.recibio = columna("RECIBIO").toString();
        // a database whose procedure has no NUMERO yet: the number asked for
        const Value numero = columna("NUMERO");
        f.muestra = numero.isNull() ? muestra : numero.toInt();
        filas << f;
    }
    cursor->close();
    tx.commit();
    // Both ServicioContenedores calls run after this transaction is committed, each in a
    // transaction of its own.
    return ServicioContenedores::con_contenedores(filas, ServicioContenedores(dm_).por_examen(),
                                                  ServicioContenedores(dm_).rotulos_en_orden_de_extraccion());
}

ExtrasRotulo ServicioFormato::extras_muestra(qint64 muestra) {
    ExtrasRotulo extras;
    FbTransaction tx(dm_.Zentavo, FbTransaction::Mode::ReadOnly);
    FbStatement st(
        tx,
        QStringLiteral("select audi_fecha, audi_hora from auditoria where tido_cod = 99 and audi_oper = 'I' "
                       "and audi_iddoc = ? order by audi_id desc"));
    auto cursor = st.openCursor({Value(muestra)});
    // Only the first row is used, which is the newest audit entry because the query orders by
    // audi_id descending.
    if (cursor->fetch()) {
        const Value fecha = cursor->value(0);
        const Value hora = cursor->value(1);
        if (!fecha.isNull())
            extras.fechaRegistro = sqltext::dateText(fecha.toDate());
        if (!hora.isNull())
            extras.horaRegistro = sqltext::timeText(hora.toTime());
    }
    cursor->close();
    tx.commit();
    return extras;
}

int ServicioFormato::impresiones(qint64 muestra) {
    FbTransaction tx(dm_.Zentavo, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx, QStringLiteral("select count(*) from impresion_rotulos where toma_id = ?"));
    // count(*) always yields one row, so at(0) is present even for an unknown sample.
    const int n = int(st.execute({Value(muestra)}).at(0).toInt());
    tx.commit();
    return n;
}

void ServicioFormato::registrar_impresion(qint64 muestra, const QString& destino, int copias,
                                          const QString& motivo) {
    FbTransaction tx(dm_.Zentavo);
    FbStatement st(
        tx, QStringLiteral("insert into impresion_rotulos (toma_id, imro_usuario, imro_destino, imro_copias, "
                           "imro_motivo) values (?, ?, ?, ?, ?)"));
    const QString usuario = dm_.session.cod_usuario;
    // Values are cut to 31, 100 and 200 characters before binding; copies below 1 are stored as 1
    // (0 → 1); an empty user or reason is stored as null.
    st.execute({Value(muestra), usuario.isEmpty() ? Value() : Value(usuario.left(31)),
                Value(destino.left(100)), Value(std::max(1, copias)),
                motivo.isEmpty() ? Value() : Value(motivo.left(200))});
    tx.commit();
}

bool ServicioFormato::reimpresion_requiere_motivo() {
    ClientDataSet& c = dm_.CConfiguracion;
    // With the configuration dataset closed, a reprint never asks for a reason.
    if (!c.active())
        return false;
    const bool hay = c.locate(
        {QStringLiteral("CONF_MODULO"), QStringLiteral("CONF_CATEGORIA"), QStringLiteral("CONF_PROPIEDAD")},
        {Value(QStringLiteral("GENERAL")), Value(QStringLiteral("MUESTRAS")),
         Value(QStringLiteral("REIMPRESION REQUIERE MOTIVO"))});
    // Exact "SI" after trimming, without upper-casing, unlike rotulos_en_orden_de_extraccion.
    return hay && c.text(QStringLiteral("CONF_VALOR")).trimmed() == QLatin1String("SI");
}

QImage ServicioFormato::logo_compania() {
    // A closed company dataset or a missing COMP_LOGO column gives a null image; bytes QImage
    // cannot decode also give a null image.
    if (!dm_.CCompania.active() || dm_.CCompania.fieldIndex(QStringLiteral("COMP_LOGO")) < 0)
        return {};
    const QByteArray logo = dm_.CCompania.value(QStringLiteral("COMP_LOGO")).toBytes();
    return logo.isEmpty() ? QImage() : QImage::fromData(logo);
}
