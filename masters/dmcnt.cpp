/*
 * Holds the accounts data work done on dm.Zentavo. Static builders put together the list
 * statements that the screens set on their data sets, and the instance methods run checks and
 * changes, each in its own UnitOfWork. The constructor registers the module in dm's session so
 * screens reach it through de(), and the destructor withdraws it. valide_cuenta runs inside
 * dm_.protect and turns a failure into NoVerificada; the other statement methods let a failing
 * statement throw to callers that protect them.
 */
#include "masters/dmcnt.h"

#include "data/FbStatement.h"
#include "data/UnitOfWork.h"
#include "data/dm.h"

Tfdmcnt::Tfdmcnt(Tfdm& dm, QObject* parent)
    : QObject(parent), QArticulos(QStringLiteral("QArticulos"), dm.Zentavo),
      QArticulo(QStringLiteral("QArticulo"), dm.Zentavo,
                QStringLiteral("SELECT * FROM ARTICULO WHERE ARTI_COD = :COD")),
      dm_(dm) {
    // This registration pairs with the withdraw in the destructor.
    dm.session.provide(this);
}

Tfdmcnt::~Tfdmcnt() { dm_.session.withdraw(this); }

const QString Tfdmcnt::kCuentas = QStringLiteral("select * from cuentas order by cuen_cod");
const QString Tfdmcnt::kNingunaCuenta = QStringLiteral("select * from cuentas where cuen_cod is null");
const QString Tfdmcnt::kArticulos = QStringLiteral("select arti_cod, arti_des, arti_unidad from articulo ");

namespace {
// " where <columna> like :TEXTO " or " >= :TEXTO ": the text of a list search.
QString condicion_texto(const QString& columna, bool cualquierPosicion) {
    // like pairs with texto_busqueda's %text% for a match at any position. >= lists from the text
    // onward in the statement's order: by code, 11 gives 11, 1105, 12, 2 and so on.
    return columna + (cualquierPosicion ? QStringLiteral(" like :TEXTO ") : QStringLiteral(" >= :TEXTO "));
}
} // namespace

QString Tfdmcnt::sentencia_cuentas(Columna c, bool conTexto, bool cualquierPosicion) {
    // Codigo picks cuen_cod and the other value picks cuen_nom; the list is ordered by the
    // searched column.
    const QString columna = c == Codigo ? QStringLiteral("cuen_cod") : QStringLiteral("cuen_nom");
    QString sql = QStringLiteral("select * from cuentas ");
    if (conTexto)
        sql += QStringLiteral("where ") + condicion_texto(columna, cualquierPosicion);
    // Nombre with text at any position gives select * from cuentas where cuen_nom like :TEXTO
    // order by cuen_nom.
    return sql + QStringLiteral("order by ") + columna;
}

QString Tfdmcnt::sentencia_puc(int tipo, Columna c, bool conTexto, bool cualquierPosicion,
                               const QString& orden) {
    // tipo is written into the text as a number; only the search text goes in as a parameter.
    QString sql = QStringLiteral("select * from PUC where TIPU_COD = ") + QString::number(tipo);
    if (conTexto)
        sql += QStringLiteral(" and ") +
               condicion_texto(c == Codigo ? QStringLiteral("puc_cod") : QStringLiteral("puc_nom"),
                               cualquierPosicion);
    else
        sql += QLatin1Char(' ');
    return sql + QStringLiteral("order by ") + orden;
}

QString Tfdmcnt::sentencia_articulos(Columna c, bool conTexto, bool cualquierPosicion) {
    const QString columna = c == Codigo ? QStringLiteral("arti_cod") : QStringLiteral("arti_des");
    // kArticulos ends with a space, so where can follow it directly.
    QString sql = kArticulos;
    if (conTexto)
        sql += QStringLiteral("where ") + condicion_texto(columna, cualquierPosicion);
    return sql + QStringLiteral(" order by ") + columna + QLatin1Char(' ');
}

QString Tfdmcnt::texto_busqueda(const QString& texto, bool cualquierPosicion) {
    // ab becomes %ab% for a like match; otherwise the text is compared as it is.
    return cualquierPosicion ? QLatin1Char('%') + texto + QLatin1Char('%') : texto;
}

Tfdmcnt::Resultado Tfdmcnt::valide_cuenta(const QString& codigo) {
    int error = NoVerificada;
    // a check that could not run is reported once the statement has ended
    dm_.protect([&] {
        const Value v = UnitOfWork::valueOf(dm_.Zentavo, QStringLiteral("select * from valide_cuenta_c(?)"),
                                            {Value(codigo)});
        // A null answer also counts as not verified.
        error = v.isNull() ? NoVerificada : int(v.toInt());
    });
    // Values outside -1 to 4, such as 5, become NoVerificada, so callers only ever see the enum's
    // values.
    return error >= Valida && error <= TieneAuxiliares ? Resultado(error) : NoVerificada;
}

bool Tfdmcnt::existe_cuenta(const QString& codigo) {
    // The answer is true when the query returns a row whose name is not null.
    return !UnitOfWork::valueOf(dm_.Zentavo,
                                QStringLiteral("select cuen_nom from cuentas where cuen_cod = ?"),
                                {Value(codigo)})
                .isNull();
}

std::optional<Tfdmcnt::Detalle> Tfdmcnt::detalle_padre(const QString& codigo) {
    // One unit covers both statements, so the parent lookup and the flag read share its
    // transaction.
    UnitOfWork uow(dm_.Zentavo);
    const std::vector<Value> salida =
        uow.execute(QStringLiteral("execute procedure padre(?)"), nullptr, {Value(codigo)});
    // No output or an empty parent gives none, and the flags are not read.
    const QString padre = salida.empty() ? QString() : salida.front().toString();
    std::optional<Detalle> detalle;
    if (!padre.isEmpty()) {
        FbStatement st(
            uow.transaction(),
            QStringLiteral(
                "select cuen_tercero, cuen_centro, cuen_retencion from cuentas where cuen_cod = ?"));
        auto cursor = st.openCursor({Value(padre)});
        // Only the first row is read; when there is no row, because the parent is missing, the
        // result stays none.
        if (cursor->fetch())
            detalle = Detalle{cursor->value(0).toString(), cursor->value(1).toString(),
                              cursor->value(2).toString()};
        cursor->close();
    }
    // The unit is committed whether or not a parent was found.
    uow.commit();
    return detalle;
}

bool Tfdmcnt::tiene_movimientos(const QString& codigo) {
    // first 1 stops at one row, since any movement is enough.
    return !UnitOfWork::valueOf(
                dm_.Zentavo,
                QStringLiteral("select first 1 cuen_cod from comprobante_detalle where cuen_cod = ?"),
                {Value(codigo)})
                .isNull();
}

int Tfdmcnt::aplicar_a_subcuentas(const QString& codigo, const Detalle& d) {
    UnitOfWork uow(dm_.Zentavo);
    const std::vector<Value> p{Value(d.tercero), Value(d.centro), Value(d.retencion), Value(codigo)};
    // The count is taken before the update, in the same transaction. starting with includes the
    // account itself: 11 matches 11, 1105 and 110505, giving 3 even when some of them already had
    // the flags.
    const int cambiadas =
        int(uow.value(QStringLiteral("select count(*) from cuentas where cuen_cod starting with ?"), nullptr,
                      {p[3]})
                .toInt());
    uow.execute(QStringLiteral("update cuentas set cuen_tercero = ?, cuen_centro = ?, cuen_retencion = ? "
                               "where cuen_cod starting with ?"),
                nullptr, p);
    // A failed commit reports 0, as if nothing had changed.
    if (!uow.commit())
        return 0;
    return cambiadas;
}

void Tfdmcnt::cree_cuenta_puc(const QString& codigo) {
    UnitOfWork uow(dm_.Zentavo);
    // A failing statement throws past the commit, so nothing is committed.
    uow.execute(QStringLiteral("execute procedure cree_cuenta_puc(?)"), nullptr, {Value(codigo)});
    uow.commit();
}

void Tfdmcnt::borrar_cuenta(const QString& codigo) {
    UnitOfWork uow(dm_.Zentavo);
    uow.execute(QStringLiteral("delete from cuentas where cuen_cod = ?"), nullptr, {Value(codigo)});
    uow.commit();
}

void Tfdmcnt::borrar_articulo(const QString& codigo) {
    UnitOfWork uow(dm_.Zentavo);
    uow.execute(QStringLiteral("delete from articulo where arti_cod = ?"), nullptr, {Value(codigo)});
    uow.commit();
}
