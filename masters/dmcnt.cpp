#include "masters/dmcnt.h"

#include "common/SqlText.h"
#include "common/UserDialogs.h"
#include "data/FbStatement.h"
#include "data/UnitOfWork.h"
#include "data/dm.h"
#include "ui/Pantallas.h"

Tfdmcnt* fdmcnt = nullptr;

Tfdmcnt::Tfdmcnt(QObject* parent)
    : QObject(parent), QArticulos(QStringLiteral("QArticulos"), fdm->Zentavo),
      QArticulo(QStringLiteral("QArticulo"), fdm->Zentavo,
                QStringLiteral("SELECT * FROM ARTICULO WHERE ARTI_COD = :COD")) {
    fdmcnt = this;
}

Tfdmcnt::~Tfdmcnt() {
    if (fdmcnt == this)
        fdmcnt = nullptr;
}

bool Tfdmcnt::valide_cuenta(const QString& codigo) {
    int error = -1;
    // The statement ends before any message is shown; a check that could not
    // run was already reported and accepts nothing.
    if (!fdm->protect([&] {
            const Value v = fdm->valor(QStringLiteral("select * from valide_cuenta_c(") +
                                       sqltext::quoted(codigo) + QStringLiteral(")"));
            error = v.isNull() ? -1 : int(v.toInt());
        }))
        return false;
    UserDialogs& dialogos = UserDialogs::current();
    switch (error) {
    case Valida:
        return true;
    case NoExiste:
        // Without the new-account screen in this program there is nothing to offer.
        if (!pantallas::registrada(QStringLiteral("Fnvacuenta"))) {
            dialogos.information(QStringLiteral("La cuenta especificada no existe."));
            return false;
        }
        if (!dialogos.confirm(QStringLiteral("La cuenta especificada no existe. Desea Crearla?")))
            return false;
        fdm->session.handOver.codigo_cuenta = codigo;
        pantallas::abrir(QStringLiteral("Fnvacuenta"), nullptr);
        return true;
    case Incompleta:
        dialogos.information(QStringLiteral("El código de cuenta está incompleto o demasiado largo."));
        return false;
    case NivelInferior:
        dialogos.information(QStringLiteral("La cuenta es de nivel inferior al mínimo afectable."));
        return false;
    case TieneAuxiliares:
        dialogos.information(QStringLiteral("La cuenta indicada tiene auxiliares definidos."));
        return false;
    default:
        return false;
    }
}

namespace {
FbConnection& empresa() { return fdm->QBorrar.connection(); }

Value consulta(const QString& sql, const std::vector<Value>& parametros) {
    UnitOfWork uow(empresa());
    const Value v = uow.value(sql, nullptr, parametros);
    uow.commit();
    return v;
}
} // namespace

bool Tfdmcnt::existe_cuenta(const QString& codigo) {
    return !consulta(QStringLiteral("select cuen_nom from cuentas where cuen_cod = ?"), {Value(codigo)})
                .isNull();
}

std::optional<Tfdmcnt::Detalle> Tfdmcnt::detalle_padre(const QString& codigo) {
    UnitOfWork uow(empresa());
    const std::vector<Value> salida =
        uow.execute(QStringLiteral("execute procedure padre(?)"), nullptr, {Value(codigo)});
    const QString padre = salida.empty() ? QString() : salida.front().toString();
    std::optional<Detalle> detalle;
    if (!padre.isEmpty()) {
        FbStatement st(
            uow.transaction(),
            QStringLiteral(
                "select cuen_tercero, cuen_centro, cuen_retencion from cuentas where cuen_cod = ?"));
        auto cursor = st.openCursor({Value(padre)});
        if (cursor->fetch())
            detalle = Detalle{cursor->value(0).toString(), cursor->value(1).toString(),
                              cursor->value(2).toString()};
        cursor->close();
    }
    uow.commit();
    return detalle;
}

bool Tfdmcnt::tiene_movimientos(const QString& codigo) {
    return !consulta(QStringLiteral("select first 1 cuen_cod from comprobante_detalle where cuen_cod = ?"),
                     {Value(codigo)})
                .isNull();
}

int Tfdmcnt::aplicar_a_subcuentas(const QString& codigo, const Detalle& d) {
    UnitOfWork uow(empresa());
    const std::vector<Value> p{Value(d.tercero), Value(d.centro), Value(d.retencion), Value(codigo)};
    const int cambiadas =
        int(uow.value(QStringLiteral("select count(*) from cuentas where cuen_cod starting with ?"), nullptr,
                      {p[3]})
                .toInt());
    uow.execute(QStringLiteral("update cuentas set cuen_tercero = ?, cuen_centro = ?, cuen_retencion = ? "
                               "where cuen_cod starting with ?"),
                nullptr, p);
    if (!uow.commit())
        return 0;
    return cambiadas;
}

void Tfdmcnt::cree_cuenta_puc(const QString& codigo) {
    UnitOfWork uow(empresa());
    uow.execute(QStringLiteral("execute procedure cree_cuenta_puc(?)"), nullptr, {Value(codigo)});
    uow.commit();
}

void Tfdmcnt::borrar_articulo(const QString& codigo) {
    UnitOfWork uow(empresa());
    uow.execute(QStringLiteral("delete from articulo where arti_cod = ?"), nullptr, {Value(codigo)});
    uow.commit();
}
