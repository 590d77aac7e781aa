// The third party search statements without a screen, against a fresh demo
// company: the rows each search finds, in their order, by the statement the
// list reads (through the search indexes where they serve) and by the search
// statement itself, with the typed values bound; and the third party
// statements of the entry and search screens.
#include "data/DbError.h"
#include "data/UnitOfWork.h"
#include "patients/ServicioBusquedaTerceros.h"
#include "patients/ServicioTerceros.h"
#include "tests/support/CompanyTest.h"

#include <gtest/gtest.h>

namespace {

using C = CriteriosTerceros;

class BusquedaTerceros : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        dm.ejecutar(
            QStringLiteral("insert into terceros (terc_nit, terc_nom, terc_contacto) values ('77100001', "
                           "'D''ARTAGNAN ZULUAGA PIA', 'JUAN O''NEIL')"));
        dm.ejecutar(QStringLiteral("insert into terceros (terc_nit, terc_nom) values ('77100002', "
                                   "'ZULUAGA PIÑEROS ÁNGELA')"));
        dm.ejecutar(
            QStringLiteral("insert into registro (terc_nit, hicl_id) values ('77100001', 'HX-00101')"));
        dm.ejecutar(
            QStringLiteral("insert into registro (terc_nit, hicl_id) values ('77100002', 'HX-00102')"));
    }

    // The identifications a statement reads, in its order.
    QStringList nits(const SentenciaTerceros& s) {
        QStringList out;
        FbTransaction tx(dm.Zentavo, FbTransaction::Mode::ReadOnly);
        FbStatement st(tx, s.posicional());
        auto cursor = st.openCursor(s.valores());
        while (cursor->fetch())
            out << cursor->value(0).toString();
        cursor->close();
        tx.commit();
        return out;
    }
};

} // namespace

TEST_F(BusquedaTerceros, EachSearchFindsItsRowsInOrderWithTheTypedValuesBound) {
    const QString largo(70, QLatin1Char('z'));
    const struct {
        bool general; // the general third party search, or the patients'
        C criterios;
        QStringList esperados;
        bool indexada; // read through the search indexes
    } casos[] = {
        // names and contacts: the search texts lead
        {false, {C::Nombre, QStringLiteral("zuluaga"), true}, {"77100001", "77100002"}, true},
        {false, {C::Nombre, QStringLiteral("d'artagnan"), true}, {"77100001"}, true},
        {false, {C::Nombre, QStringLiteral("piñ áng"), true}, {"77100002"}, true},
        {false, {C::Nombre, QStringLiteral("garcia"), true}, {"1020345678"}, true},
        {false, {C::Nombre, QStringLiteral("maria"), true}, {"456789", "41567890", "52345678"}, true},
        {false, {C::Contacto, QStringLiteral("o'neil"), true}, {"77100001"}, true},
        // the fifth word is left out
        {false, {C::Nombre, QStringLiteral("zuluaga pia d a zzzz"), true}, {"77100001"}, true},
        // a wildcard, a leading blank (an empty first word matches all): the search statement itself
        {false, {C::Nombre, QStringLiteral("zulu_ga"), true}, {"77100001", "77100002"}, false},
        {false, {C::Nombre, QStringLiteral("  zuluaga"), true}, {"77100001", "77100002"}, false},
        // from a value on, every word
        {false, {C::Nombre, QStringLiteral("zuluaga p"), false}, {"77100002"}, false},
        {false, {C::Nombre, QStringLiteral("torres"), false}, {"39678123", "16789012", "77100002"}, false},
        {false, {C::Nombre, QStringLiteral("zuluaga o'n"), false}, {"77100002"}, false},
        // identifications: each piece of three characters or more at one of the positions
        {false, {C::Identificacion, QStringLiteral("7710000"), true}, {"77100001", "77100002"}, true},
        {false, {C::Identificacion, QStringLiteral("0000 02"), true}, {"77100002"}, true},
        {false,
         {C::Identificacion, QStringLiteral("4567 78"), true},
         {"1020345678", "1032456789", "19345678", "456789", "52345678"},
         true},
        {false,
         {C::Identificacion, QStringLiteral("8"), false},
         {"80234567", "830654321", "860512345", "900123456", "99"},
         false},
        // record numbers: the clinical-record register leads
        {false, {C::Historia, QStringLiteral("x-001"), true}, {"77100001", "77100002"}, true},
        {false, {C::Historia, QStringLiteral("hx-00102"), false}, {"77100002"}, false},
        // longer than the column: no row, no error
        {false, {C::Historia, QStringLiteral("HX-00101-Y-MAS"), true}, {}, true},
        {false, {C::Identificacion, QStringLiteral("771000010000000000000000"), true}, {}, true},
        {false, {C::Nombre, largo, false}, {}, false},
        // the general search: no register, the identification unqualified
        {true, {C::Nombre, QStringLiteral("zuluaga"), true}, {"77100001", "77100002"}, true},
        {true, {C::Identificacion, QStringLiteral("10000"), true}, {"77100001", "77100002"}, true},
        {true, {C::Contacto, QStringLiteral("o'n"), true}, {"77100001"}, true},
    };
    for (const auto& caso : casos) {
        const ServicioBusquedaTerceros servicio(dm.Zentavo, caso.general
                                                                ? ServicioBusquedaTerceros::general()
                                                                : ServicioBusquedaTerceros::pacientes());
        const SentenciaTerceros directa = servicio.sentencia_busqueda(caso.criterios);
        const SentenciaTerceros lista = servicio.sentencia_lista(caso.criterios);
        const std::string que = caso.criterios.texto.toStdString();
        EXPECT_EQ(nits(lista), caso.esperados) << que << "\n" << lista.sql.toStdString();
        EXPECT_EQ(nits(directa), caso.esperados) << que;
        EXPECT_EQ(lista.sql != directa.sql, caso.indexada) << que;
        // what the user typed is a value, never text of the statement
        for (const QString& palabra : caso.criterios.texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (palabra.size() >= 4) {
                EXPECT_FALSE(directa.sql.contains(palabra, Qt::CaseInsensitive)) << que;
            }
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(BusquedaTerceros, EmptyTextListsEveryThirdPartyByTheColumn) {
    const ServicioBusquedaTerceros servicio(dm.Zentavo);
    const SentenciaTerceros todos = servicio.sentencia_lista({C::Contacto, QString(), true});
    EXPECT_TRUE(todos.parametros.empty());
    EXPECT_EQ(nits(todos).size(), count(QStringLiteral("select count(*) from terceros")));
    EXPECT_EQ(nits(servicio.sentencia_inicial()).size(),
              count(QStringLiteral("select count(*) from terceros")));
    EXPECT_EQ(nits(servicio.sentencia_inicial()).first(), QStringLiteral("19876543")); // AGUDELO, by name
}

// The delete binds the identification, and the database's refusal travels to
// the caller; the roles of a save are added once, however often it is repeated.
TEST_F(BusquedaTerceros, DeleteAndRolesBindTheIdentification) {
    const ServicioTerceros servicio(dm.Zentavo);
    dm.ejecutar(QStringLiteral("insert into terceros (terc_nit, terc_nom) values ('77''9', 'CON COMILLA')"));
    servicio.borrar(QStringLiteral("77'9"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from terceros where terc_nit = '77''9'")), 0);
    servicio.borrar(QStringLiteral("77100001"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from registro where terc_nit = '77100001'")), 0);
    // a patient with samples stays
    EXPECT_THROW(servicio.borrar(QStringLiteral("52345678")), DbError);
    EXPECT_EQ(count(QStringLiteral("select count(*) from terceros where terc_nit = '52345678'")), 1);

    for (int vez = 0; vez < 2; ++vez) {
        UnitOfWork uow(dm.Zentavo);
        servicio.agregar_roles(uow, QStringLiteral("77100002"), true, true, QStringLiteral("01"));
        ASSERT_TRUE(uow.commit());
    }
    EXPECT_EQ(rows(QStringLiteral("select clie_cod, clie_estado from clientes where terc_nit = '77100002'")),
              QStringList{QStringLiteral("77100002|A")});
    EXPECT_EQ(rows(QStringLiteral(
                  "select grpr_cod, prov_simplificado from proveedores where terc_nit = '77100002'")),
              QStringList{QStringLiteral("01|N")});
    UnitOfWork ninguno(dm.Zentavo);
    servicio.agregar_roles(ninguno, QStringLiteral("77100001"), false, false, QString());
    ASSERT_TRUE(ninguno.commit());
    EXPECT_EQ(count(QStringLiteral("select count(*) from clientes where terc_nit = '77100001'")), 0);
}
