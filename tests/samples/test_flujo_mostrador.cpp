// The desk's whole flow with the real screens: an unknown identification
// leads to the new-patient screen, the patient is then picked in the patient
// search, the tubes and exams are chosen, F2 saves and a new record is ready.
#include "data/HandOver.h"
#include "patients/nvotercerotm.h"
#include "patients/registro_busqueda.h"
#include "patients/registro_ficha.h"
#include "patients/tercerostm.h"
#include "samples/registro_muestras.h"
#include "samples/tomamuest.h"
#include "tests/support/CompanyTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Returns the first visible top-level widget with that object name and type, or null. This is how
// the test finds screens that pantallas opened on its behalf.
template <typename T> T* abierta(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            if (auto* s = qobject_cast<T*>(w))
                return s;
    return nullptr;
}

// Typing then Return drives the edit as a user would, so the screen's own Return handling
// (lookups, moving on) runs.
void escribir(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// setCurrentIndex does not emit activated, and the screens react to activated. Emitting it by hand
// makes the choice count as a user's pick. A value not in the list gives index -1.
void elegir(QComboBox* combo, const QString& value) {
    combo->setCurrentIndex(combo->findData(value));
    emit combo->activated(combo->currentIndex());
}
} // namespace

using FlujoMostrador = CompanyTest;

TEST_F(FlujoMostrador, PacienteNuevoBuscadoYMuestraGrabada) {
    registrar_busqueda_pacientes();
    registrar_ficha_pacientes();
    registrar_pantallas_muestras();
    QStringList impresas;
    // Replaces the print screen with a recorder, so a save only notes the sample id it would
    // print.
    pantallas::registrar(QStringLiteral("Fimprmuestra"), [&](Origen, const pantallas::Datos& d) {
        impresas << QString::number(pantallas::dato<qint64>(d));
    });

    ASSERT_TRUE(pantallas::abrir(QStringLiteral("Ftomamuest"), session()));
    auto* toma = abierta<Tftomamuest>(QStringLiteral("Ftomamuest"));
    ASSERT_TRUE(toma);

    // an unknown identification: Yes opens the new-patient screen with it
    const QString nit = QStringLiteral("77001122");
    // The queued Yes answers the question asked about an identification no patient has.
    dialogs.answers = {true};
    escribir(toma->DBEditNit, nit);
    auto* nuevo = abierta<Tfnvotercerotm>(QStringLiteral("Fnvotercerotm"));
    ASSERT_TRUE(nuevo) << dialogs.questions.join(QLatin1Char('|')).toStdString() << " / "
                       << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(nuevo->DBEditNit->text(), nit);
    elegir(nuevo->DBLookupTipoid, QStringLiteral("C"));
    escribir(nuevo->DBEditApellido1, QStringLiteral("PEÑA"));
    escribir(nuevo->DBEditApellido2, QStringLiteral("O'BRIEN"));
    escribir(nuevo->DBEditNombre1, QStringLiteral("ANA"));
    ASSERT_TRUE(nuevo->SBGrabarClick()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    // Runs pending deleteLater calls so the closed new-patient screen is gone before the next
    // checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString nombre = QStringLiteral("PEÑA O'BRIEN ANA ");
    // The name must be stored with its Ñ and apostrophe intact.
    EXPECT_EQ(ter.nom_tercero(nit), nombre);

    // picked in the patient search, the name fills in when sample taking is active again
    toma->SBPaciente->click();
    auto* busca = abierta<Tftercerostm>(QStringLiteral("Ftercerostm"));
    ASSERT_TRUE(busca);
    EXPECT_FALSE(busca->modo_mantenimiento());
    ASSERT_TRUE(busca->CTerceros->locate({QStringLiteral("TERC_NIT")}, {Value(nit)}));
    busca->SBSelecClick();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(abierta<Tftercerostm>(QStringLiteral("Ftercerostm")));
    // Selecting only leaves the nit pending in the hand-over. The sample screen picks it up on its
    // next activation, which empties it and fills the name.
    EXPECT_EQ(dm.session.handOver().nit_pendiente.value(), nit);
    QEvent activa(QEvent::WindowActivate);
    QApplication::sendEvent(toma, &activa);
    EXPECT_TRUE(dm.session.handOver().nit_pendiente.value().isEmpty());
    EXPECT_EQ(toma->DBEditNom->text(), nombre);

    // two tubes with their exams, saved under a new number
    toma->CBNromues->setCurrentText(QStringLiteral("2"));
    elegir(toma->CBNromues, QStringLiteral("2"));
    elegir(toma->CBExamen[0], QStringLiteral("1"));
    elegir(toma->CBExamen[1], QStringLiteral("2"));
    ASSERT_TRUE(toma->SBGrabarClick()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    // Exactly one print request, carrying the new sample's id, proves a single save.
    ASSERT_EQ(impresas.size(), 1);
    const QString id = impresas.first();
    EXPECT_EQ(dm.valor(QStringLiteral("select toma_nit from toma_muestra where toma_id = ") + id).toString(),
              nit);
    EXPECT_EQ(dm.valor(QStringLiteral("select toma_nromues from toma_muestra where toma_id = ") + id).toInt(),
              2);
    EXPECT_EQ(dm.valor(QStringLiteral("select toma_examen2 from toma_muestra where toma_id = ") + id).toInt(),
              2);
    // impr_muestra yields one row per tube, so two tubes give two.
    EXPECT_EQ(
        dm.valor(QStringLiteral("select count(*) from impr_muestra(") + id + QStringLiteral(")")).toInt(), 2);
    // a new record is ready
    EXPECT_EQ(toma->CTomamuest->state(), ClientDataSet::State::Insert);
    EXPECT_TRUE(toma->DBEditNit->text().isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    toma->closeScreen();
    // The recorder registered above captures impresas by reference, so every registration is
    // dropped before the test's locals go away.
    pantallas::olvidar_todas();
}
