// The new-patient screen against a fresh demo company: the defaults of a new
// record, the pickers, the identification check and its check digit, the
// hand-over from sample taking, the type rule, the name composed at the save,
// the rows a save creates and a save the database refuses.
#include "patients/nvotercerotm.h"
#include "tests/patients/ficha_entorno.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <cstring>

namespace {
// Fixture for the new-patient screen. It keeps the open screen in `nuevo` and adds small readers
// for the record being typed and for the stored row. The database, dialogs and typing helpers come
// from FichaPaciente.
class NuevoPaciente : public FichaPaciente {
protected:
    // Shows a new screen and stores it in the guarded pointer. A non-empty `nit` is the
    // identification handed over from sample taking, which the screen takes in once as it opens.
    Tfnvotercerotm* abrir(const QString& nit = {}) {
        return nuevo = mostrar(new Tfnvotercerotm(session(), nit));
    }
    // Reads the field from the dataset buffer, not from the widget, so it shows what a save would
    // store even for fields with no editor.
    QString campo(const char* nombre) const { return nuevo->CTerceros->text(QString::fromLatin1(nombre)); }
    // The identification is spliced into the SQL as it is. A caller with a quote in it must pass
    // it doubled, as with O''Brien-7 further down.
    QString columna(const QString& nit, const char* col) {
        return valor(QStringLiteral("select %1 from terceros where terc_nit = '%2'")
                         .arg(QLatin1String(col), nit))
            .toString();
    }
    // F2 on the name editor is the save key. Ctrl+F2 is not a save.
    void grabar() { QTest::keyClick(nuevo->DBEditNom, Qt::Key_F2); }
    // Becomes null once the screen has been deleted, which lets the Escape test see that the
    // screen went away.
    QPointer<Tfnvotercerotm> nuevo;
};
} // namespace

TEST_F(NuevoPaciente, NewRecordStartsWithItsDefaultsAndOffersActiveCitiesOnly) {
    abrir();
    EXPECT_EQ(nuevo->windowTitle(), QStringLiteral("Nuevo tercero"));
    // The size is checked exactly, so any change to the form's layout shows up here.
    EXPECT_EQ(nuevo->size(), QSize(437, 421));
    // The screen opens already inserting a record, so every default below is read from the unsaved
    // buffer.
    EXPECT_EQ(nuevo->CTerceros->state(), ClientDataSet::State::Insert);
    for (const char* f : {"TERC_CLIE", "TERC_PROV", "TERC_EMPL", "TERC_EXENTO"})
        EXPECT_EQ(campo(f), QStringLiteral("N")) << f;
    EXPECT_EQ(campo("TERC_TIPOID"), QStringLiteral("J"));
    EXPECT_EQ(nuevo->DBLookupTipoid->currentText(), QStringLiteral("NIT PERSONA JURIDICA"));
    EXPECT_EQ(campo("TERC_ESTADO"), QStringLiteral("S"));
    EXPECT_EQ(campo("PAIS_ID"), QStringLiteral("169"));
    EXPECT_EQ(nuevo->DBLookupPais->currentText(), QStringLiteral("COLOMBIA"));
    EXPECT_EQ(campo("CIUD_COD"), QStringLiteral("11001"));
    EXPECT_EQ(campo("TERC_CIU"), QStringLiteral("BOGOTA D.C."));
    EXPECT_EQ(nuevo->DBLookupCiudad->currentText(), QStringLiteral("BOGOTA D.C."));
    // Type J is a legal person, so the four name-part editors start disabled. Only type C enables
    // them, as the type-rule test shows.
    for (QLineEdit* e :
         {nuevo->DBEditApellido1, nuevo->DBEditApellido2, nuevo->DBEditNombre1, nuevo->DBEditNombre2})
        EXPECT_FALSE(e->isEnabled());
    EXPECT_TRUE(nuevo->DBEditDv->isReadOnly()); // the demo company does not let it be typed
    EXPECT_TRUE(nuevo->DBEditNit->hasFocus());

    // types sorted by name; only active cities
    QStringList tipos;
    // The entries are collected in the order they are shown and compared with a sorted copy. Any
    // entry out of place fails the comparison.
    for (int i = 0; i < nuevo->DBLookupTipoid->count(); ++i)
        tipos << nuevo->DBLookupTipoid->itemText(i);
    QStringList ordenados = tipos;
    ordenados.sort();
    EXPECT_EQ(tipos, ordenados);
    // The city list must hold exactly as many entries as the table has active cities, no more and
    // no fewer.
    EXPECT_EQ(nuevo->DBLookupCiudad->count(),
              cuantos(QStringLiteral("select count(*) from ciudades where ciud_activa = 'S'")));
    EXPECT_LT(nuevo->DBLookupCiudad->findData(QStringLiteral("94001")), 0); // inactive: not offered
    EXPECT_LT(nuevo->DBLookupCiudad->findData(QStringLiteral("95001")), 0);

    // the city's name follows its code
    elegir(nuevo->DBLookupCiudad, QStringLiteral("05001"));
    EXPECT_EQ(campo("CIUD_COD"), QStringLiteral("05001"));
    EXPECT_EQ(campo("TERC_CIU"), QStringLiteral("MEDELLIN"));

    // the small buttons open the cities and countries screens; a city added
    // there is offered when the screen is active again
    nuevo->SBCiudades->click();
    // `abiertas` records, in order, each screen these buttons asked to open.
    nuevo->SBPaises->click();
    EXPECT_EQ(abiertas, (QStringList{QStringLiteral("Fciudades"), QStringLiteral("Fpaises")}));
    // The city is inserted behind the screen's back, so only a refresh can make it appear in the
    // list.
    dm.ejecutar(QStringLiteral("insert into ciudades (ciud_cod, ciud_nom, ciud_activa, pais_id) values "
                               "('99773', 'ZIPAQUIRA NUEVA', 'S', '169')"));
    // A second window takes the activation away, so that activating the screen again counts as a
    // fresh activation and makes it reload its lists.
    QWidget otra;
    otra.show();
    otra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
    nuevo->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nuevo));
    // findData returns -1 when an entry is missing, so a value of 0 or more means the new city is
    // now offered.
    EXPECT_GE(nuevo->DBLookupCiudad->findData(QStringLiteral("99773")), 0);
    EXPECT_EQ(nuevo->DBLookupCiudad->currentText(), QStringLiteral("MEDELLIN")); // the choice is kept
    // The reload must give the focus back to the identification editor and must not move it on.
    EXPECT_TRUE(nuevo->DBEditNit->hasFocus());
    // Failing the test with the joined messages makes an unexpected error dialog readable in the
    // test output.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// The company's suggested city is one the list does not offer. The screen must leave both the code
// and the name null rather than store a code the picker cannot show.
TEST_F(NuevoPaciente, SuggestedCityThatIsNotOfferedIsLeftOut) {
    ajustar(QStringLiteral("CODIGO DE CIUDAD A SUGERIR"), QStringLiteral("94001")); // inactive
    abrir();
    EXPECT_TRUE(nuevo->CTerceros->isNull(QStringLiteral("CIUD_COD")));
    EXPECT_TRUE(nuevo->CTerceros->isNull(QStringLiteral("TERC_CIU")));
    EXPECT_EQ(nuevo->DBLookupCiudad->currentIndex(), -1);
    // The country default is applied separately from the city and still holds here.
    EXPECT_EQ(campo("PAIS_ID"), QStringLiteral("169"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// Both an active demo identification and an inactive one count as already registered.
TEST_F(NuevoPaciente, TakenIdentificationIsEmptiedAndMissingDataStopsTheSave) {
    abrir();
    const qint64 antes = cuantos(QStringLiteral("select count(*) from terceros"));
    // The first inactive third party is taken from the demo data. The assertion stops the test
    // early if the demo data has none.
    const QString inactivo =
        valor(QStringLiteral("select first 1 terc_nit from terceros where terc_estado = 'N'")).toString();
    ASSERT_FALSE(inactivo.isEmpty());
    for (const QString& nit : {QStringLiteral("52345678"), inactivo}) {
        // The messages are cleared on each pass so that each pass expects exactly one message.
        dialogs.informations.clear();
        escribir(nuevo->DBEditNit, nit);
        EXPECT_EQ(dialogs.informations, QStringList{QStringLiteral("El Nit ya está Registrado.")})
            << nit.toStdString();
        EXPECT_TRUE(nuevo->DBEditNit->text().isEmpty());
        EXPECT_TRUE(nuevo->CTerceros->isNull(QStringLiteral("TERC_NIT")));
        EXPECT_TRUE(nuevo->DBEditDv->text().isEmpty());
        EXPECT_TRUE(nuevo->DBEditNit->hasFocus()); // back to the identification, not on to the next field
    }
    // identification first, then the name (the type is never missing here)
    escribir(nuevo->DBEditNom, QStringLiteral("LABORATORIO SIN NIT"));
    dialogs.informations.clear();
    // The identification was emptied by the last pass, so its message comes first, even though a
    // name was typed.
    grabar();
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("Falta ingresar el NIT o identificación del tercero.")});
    // With the identification present and the name emptied, the check moves on to the name.
    escribir(nuevo->DBEditNit, QStringLiteral("900555000"));
    escribir(nuevo->DBEditNom, QString());
    dialogs.informations.clear();
    grabar();
    EXPECT_EQ(dialogs.informations, QStringList{QStringLiteral("Falta ingresar el nombre del tercero.")});
    // Neither refused attempt stored a row.
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from terceros")), antes);
    // The refusal leaves the identification in place instead of resetting the form.
    EXPECT_EQ(nuevo->DBEditNit->text(), QStringLiteral("900555000")); // still there to go on typing
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(NuevoPaciente, CheckDigitOfTypedIdentifications) {
    abrir();
    // Each case pairs a typed identification with the check digit that the screen must compute for
    // it.
    const struct {
        const char* nit;
        const char* dv;
    } casos[] = {
        {"12345", "8"},           {"4", "1"}, {"0", "0"}, {"11", "1"}, {"800197268", "4"},
        {"123456789012345", "2"}, // fifteen digits, all weights
        {"100000000000000", "6"}, // the leftmost digit weighs 71
    };
    // Both the read-only editor and the stored field are checked. This shows that the digit is
    // written into the record and is not only displayed.
    for (const auto& c : casos) {
        escribir(nuevo->DBEditNit, QString::fromLatin1(c.nit));
        EXPECT_EQ(nuevo->DBEditDv->text(), QString::fromLatin1(c.dv)) << c.nit;
        EXPECT_EQ(campo("TERC_DV"), QString::fromLatin1(c.dv)) << c.nit;
    }
    // the editor takes digits only, fifteen at most
    escribir(nuevo->DBEditNit, QStringLiteral("12a3-45 6"));
    // The letters, the dash and the blank are dropped as they are typed, which leaves 123456.
    EXPECT_EQ(campo("TERC_NIT"), QStringLiteral("123456"));
    // Nineteen digits are cut to the first fifteen. The check digit then equals the one for the
    // fifteen-digit case above, 2.
    escribir(nuevo->DBEditNit, QStringLiteral("1234567890123456789"));
    EXPECT_EQ(campo("TERC_NIT"), QStringLiteral("123456789012345"));
    EXPECT_EQ(campo("TERC_DV"), QStringLiteral("2"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(NuevoPaciente, HandedOverIdentificationIsTakenOnceAndChecked) {
    // The row count is taken before any screen opens. Across all the cases, none may add a row.
    const qint64 antes = cuantos(QStringLiteral("select count(*) from terceros"));
    const struct {
        const char* nit;
        // Empty when the handed-over identification is refused and emptied.
        const char* mostrado; // identification shown afterwards
        const char* dv;
        const char* mensaje; // what the user is told, if anything
    } casos[] = {
        {"900777", "900777", "6", nullptr},
        {"52345678", "", "", "El Nit ya está Registrado."},
        {"1234567890123456", "1234567890123456", "",
         "La identificación tiene más de quince dígitos; no se puede calcular el dígito de verificación."},
        {"HC-2041", "HC-2041", "",
         "La identificación debe tener solo dígitos para calcular el dígito de verificación."},
    };
    // Each case opens its own screen, because the handed-over identification is only taken in when
    // the screen opens.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nit);
        dialogs.errors.clear();
        dialogs.informations.clear();
        abrir(QString::fromLatin1(c.nit));
        EXPECT_EQ(nuevo->DBEditNit->text(), QString::fromUtf8(c.mostrado));
        EXPECT_EQ(nuevo->DBEditDv->text(), QString::fromLatin1(c.dv));
        // Errors and information messages are joined because the test does not fix which kind of
        // dialog carries the message.
        const QStringList dicho = dialogs.errors + dialogs.informations;
        EXPECT_EQ(dicho, c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{});
        // The 16-digit case and HC-2041 keep their text but have no check digit. For these, a save
        // must refuse with one message and leave both the name and the identification as typed.
        if (std::strlen(c.dv) == 0 && std::strlen(c.mostrado) > 0) {
            // such an identification is not stored; what was typed stays
            escribir(nuevo->DBEditNom, QStringLiteral("PACIENTE DE TOMA"));
            dialogs.informations.clear();
            grabar();
            EXPECT_EQ(
                dialogs.informations,
                QStringList{QStringLiteral("La identificación debe tener solo dígitos, máximo quince.")});
            EXPECT_EQ(nuevo->DBEditNom->text(), QStringLiteral("PACIENTE DE TOMA"));
            EXPECT_EQ(nuevo->DBEditNit->text(), QString::fromUtf8(c.mostrado));
        }
        // The screen is closed and its deferred deletion is flushed before the next case opens
        // another screen.
        nuevo->closeScreen();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The first case is never saved and the rest are refused, so the count must not change.
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from terceros")), antes);
}

// Choosing type C enables the name parts and moves the focus into them. Going back to J disables
// them, empties them and nulls their fields, so no leftover part is stored with a legal person.
TEST_F(NuevoPaciente, TypeRuleEnablesOrEmptiesTheNameParts) {
    abrir();
    elegir(nuevo->DBLookupTipoid, QStringLiteral("C"));
    for (QLineEdit* e :
         {nuevo->DBEditApellido1, nuevo->DBEditApellido2, nuevo->DBEditNombre1, nuevo->DBEditNombre2})
        EXPECT_TRUE(e->isEnabled());
    EXPECT_TRUE(nuevo->DBEditApellido1->hasFocus());
    escribir(nuevo->DBEditApellido1, QStringLiteral("PEREZ"));
    escribir(nuevo->DBEditNombre2, QStringLiteral("ANA"));
    elegir(nuevo->DBLookupTipoid, QStringLiteral("J"));
    EXPECT_TRUE(nuevo->DBEditNom->hasFocus());
    for (QLineEdit* e :
         {nuevo->DBEditApellido1, nuevo->DBEditApellido2, nuevo->DBEditNombre1, nuevo->DBEditNombre2}) {
        EXPECT_FALSE(e->isEnabled());
        EXPECT_TRUE(e->text().isEmpty());
    }
    for (const char* f : {"TERC_APELLIDO1", "TERC_NOMBRE2"})
        EXPECT_TRUE(nuevo->CTerceros->isNull(QString::fromLatin1(f))) << f;
}

// The stored name is the four parts joined with single blanks, whatever was typed into the name
// editor. For example, PEREZ, an empty second surname, ANA and an empty second name give "PEREZ
// ANA ".
TEST_F(NuevoPaciente, NameOfANaturalPersonIsComposedAtTheSave) {
    abrir();
    const struct {
        const char *ap1, *ap2, *nom1, *nom2, *nombre;
    } casos[] = {
        {"PEREZ", "GOMEZ", "ANA", "MARIA", "PEREZ GOMEZ ANA MARIA"},
        {"PEREZ", "", "ANA", "", "PEREZ  ANA "}, // two blanks between, one at the end
        {"", "", "", "", "   "},                 // nothing typed still passes the name check
        {"", "ROJAS", "", "LUIS", " ROJAS  LUIS"},
    };
    // A counter gives each case its own identification, from 70001001 to 70001004. Without it,
    // each save after the first would clash with the previous one.
    int n = 0;
    for (const auto& c : casos) {
        const QString nit = QStringLiteral("7000100%1").arg(++n);
        SCOPED_TRACE(nit.toStdString());
        escribir(nuevo->DBEditNit, nit);
        // The type is chosen again on each pass because a save resets the new record to type J.
        elegir(nuevo->DBLookupTipoid, QStringLiteral("C"));
        escribir(nuevo->DBEditApellido1, QString::fromLatin1(c.ap1));
        escribir(nuevo->DBEditApellido2, QString::fromLatin1(c.ap2));
        escribir(nuevo->DBEditNombre1, QString::fromLatin1(c.nom1));
        escribir(nuevo->DBEditNombre2, QString::fromLatin1(c.nom2));
        // This text is replaced at the save by the composed name, which is why the result never
        // contains it.
        escribir(nuevo->DBEditNom, QStringLiteral("LO QUE SE ESCRIBA AQUI"));
        grabar();
        EXPECT_EQ(columna(nit, "terc_nom"), QString::fromLatin1(c.nombre));
        EXPECT_EQ(columna(nit, "terc_tipoid"), QStringLiteral("C"));
        EXPECT_EQ(columna(nit, "terc_apellido1"), QString::fromLatin1(c.ap1));
    }
    // None of the compositions, not even the one with all parts empty, produced a message.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.informations.isEmpty()) << dialogs.informations.join(QLatin1Char('|')).toStdString();

    // parts too long together for the name are refused before the database, nothing cut
    escribir(nuevo->DBEditNit, QStringLiteral("700019999"));
    // Here 40 A's and 30 B's, with their joining blanks, exceed the 60 characters of the name, so
    // the save is refused before anything reaches the database.
    elegir(nuevo->DBLookupTipoid, QStringLiteral("C"));
    escribir(nuevo->DBEditApellido1, QString(40, QLatin1Char('A')));
    escribir(nuevo->DBEditApellido2, QString(30, QLatin1Char('B')));
    grabar();
    // Only the length message is expected. No database error may follow it.
    ASSERT_EQ(dialogs.informations.size(), 1);
    EXPECT_TRUE(dialogs.informations[0].contains(QStringLiteral("60 caracteres")));
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from terceros where terc_nit = '700019999'")), 0);
    // Both parts stay whole, showing that nothing was cut to make the name fit.
    EXPECT_EQ(nuevo->DBEditApellido1->text(), QString(40, QLatin1Char('A')));
    EXPECT_EQ(nuevo->DBEditApellido2->text(), QString(30, QLatin1Char('B')));
}

// A full save of a legal person with an address and a note, then a second record with roles and an
// anniversary. This checks the stored columns, the role rows and the reset between the two saves.
TEST_F(NuevoPaciente, SaveStoresTheRecordWithItsRolesAndStartsTheNext) {
    abrir();
    escribir(nuevo->DBEditNit, QStringLiteral("900555111"));
    escribir(nuevo->DBEditNom, QStringLiteral("CLINICA EJEMPLO S.A.S."));
    escribir(nuevo->DBEditDir, QStringLiteral("CALLE 1 # 2-3"));
    elegir(nuevo->DBLookupCiudad, QStringLiteral("05001"));
    escribir(nuevo->DBEditTel, QStringLiteral("6041234567"));
    // passing through the empty anniversary with Enter leaves it empty
    nuevo->DBFechaAniv->setFocus();
    // Passing through the empty date with Enter must not fill it with a default date.
    QTest::keyClick(nuevo->DBFechaAniv, Qt::Key_Return);
    // The focus is put on the notes before typing, since the previous Enter moved it elsewhere.
    nuevo->DBMemoObs->setFocus();
    QTest::keyClicks(nuevo->DBMemoObs, QStringLiteral("Convenio 2024"));
    QTest::keyClick(nuevo->DBMemoObs, Qt::Key_Return);                  // moves on, no new line
    QTest::keyClick(nuevo->DBEditNom, Qt::Key_F2, Qt::ControlModifier); // not a save
    // Neither the Enter in the notes nor Ctrl+F2 stored the record.
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from terceros where terc_nit = '900555111'")), 0);
    grabar();
    const QString nit = QStringLiteral("900555111");
    EXPECT_EQ(columna(nit, "terc_nom"), QStringLiteral("CLINICA EJEMPLO S.A.S."));
    // The stored check digit must agree with the one Tfdmter::dv computes for the same
    // identification.
    EXPECT_EQ(columna(nit, "terc_dv"), QString::number(Tfdmter::dv(nit)));
    EXPECT_EQ(columna(nit, "terc_tipoid"), QStringLiteral("J"));
    EXPECT_EQ(columna(nit, "ciud_cod"), QStringLiteral("05001"));
    EXPECT_EQ(columna(nit, "terc_ciu"), QStringLiteral("MEDELLIN"));
    EXPECT_EQ(columna(nit, "pais_id"), QStringLiteral("169"));
    EXPECT_EQ(columna(nit, "terc_estado"), QStringLiteral("S"));
    // Both roles are still at their defaults, N.
    EXPECT_EQ(columna(nit, "terc_clie") + columna(nit, "terc_prov"), QStringLiteral("NN"));
    EXPECT_EQ(columna(nit, "terc_obs"), QStringLiteral("Convenio 2024"));
    // The anniversary is stored as null, not as a default date.
    EXPECT_TRUE(
        valor(QStringLiteral("select terc_aniv from terceros where terc_nit = '900555111'")).isNull());
    // The user column stays null on a new record. The modify screen is the one that signs it.
    EXPECT_TRUE(
        valor(QStringLiteral("select terc_usuario from terceros where terc_nit = '900555111'")).isNull());
    // With both roles at N, no client or creditor row may be created.
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from clientes where terc_nit = '900555111'")) +
                  cuantos(QStringLiteral("select count(*) from proveedores where terc_nit = '900555111'")),
              0);

    // the next record is ready with the defaults again
    EXPECT_EQ(nuevo->CTerceros->state(), ClientDataSet::State::Insert);
    // After the save, a new record starts with the identification and the name empty.
    EXPECT_TRUE(nuevo->DBEditNit->text().isEmpty());
    EXPECT_TRUE(nuevo->DBEditNom->text().isEmpty());
    // The focus is back on the identification, ready for the next record.
    EXPECT_TRUE(nuevo->DBEditNit->hasFocus());
    // The type, the city and the country defaults are applied again to the new record.
    EXPECT_EQ(campo("TERC_TIPOID"), QStringLiteral("J"));
    EXPECT_EQ(campo("CIUD_COD"), QStringLiteral("11001"));
    EXPECT_EQ(nuevo->DBLookupCiudad->currentText(), QStringLiteral("BOGOTA D.C."));
    EXPECT_EQ(campo("PAIS_ID"), QStringLiteral("169"));

    // a third party marked as client and creditor gets both rows
    escribir(nuevo->DBEditNit, QStringLiteral("900555222"));
    // Roles are set directly on the dataset, because this screen offers no editors for them.
    escribir(nuevo->DBEditNom, QStringLiteral("PROVEEDOR Y CLIENTE"));
    nuevo->DBFechaAniv->setFocus();
    // The date is typed as month, day and year digits, so 03141980 is stored as 14 March 1980.
    QTest::keyClicks(nuevo->DBFechaAniv, QStringLiteral("03141980"));
    QTest::keyClick(nuevo->DBFechaAniv, Qt::Key_Return);
    nuevo->CTerceros->setValue(QStringLiteral("TERC_CLIE"), Value(QStringLiteral("S")));
    nuevo->CTerceros->setValue(QStringLiteral("TERC_PROV"), Value(QStringLiteral("S")));
    grabar();
    // Reading the value as a date compares calendar days, not text.
    EXPECT_EQ(valor(QStringLiteral("select terc_aniv from terceros where terc_nit = '900555222'")).toDate(),
              QDate(1980, 3, 14));
    // The client row uses the identification as its code and has state A.
    EXPECT_EQ(valor(QStringLiteral(
                        "select clie_cod || '|' || clie_estado from clientes where terc_nit = '900555222'"))
                  .toString(),
              QStringLiteral("900555222|A"));
    // The creditor row carries the company's creditor group, 01 in the demo, and N in
    // prov_simplificado.
    EXPECT_EQ(
        valor(
            QStringLiteral(
                "select grpr_cod || '|' || prov_simplificado from proveedores where terc_nit = '900555222'"))
            .toString(),
        QStringLiteral("01|N"));
    // Both saves must pass without any error or information message.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.informations.isEmpty()) << dialogs.informations.join(QLatin1Char('|')).toStdString();
}

// With these settings, the identification may carry letters, a quote and a dash, and the check
// digit can be typed. The group code setting also contains a quote.
TEST_F(NuevoPaciente, IdentificationWithLettersWhenTheCompanyAllowsThem) {
    ajustar(QStringLiteral("PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT"), QStringLiteral("SI"));
    ajustar(QStringLiteral("PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT"), QStringLiteral("SI"));
    ajustar(QStringLiteral("CODIGO DE GRUPO PROVEEDORES"), QStringLiteral("G''1"));
    abrir();
    // The check digit becomes editable because of the second setting.
    EXPECT_FALSE(nuevo->DBEditDv->isReadOnly());
    // The quote in the identification exercises every SQL statement the save builds with it.
    const QString nit = QStringLiteral("O'Brien-7");
    escribir(nuevo->DBEditNit, nit);
    // The text is kept exactly as typed, since the letters setting stops the editor from filtering
    // it.
    EXPECT_EQ(nuevo->DBEditNit->text(), nit);
    // No check digit is computed for an identification with letters.
    EXPECT_TRUE(nuevo->DBEditDv->text().isEmpty()); // no computed check digit
    escribir(nuevo->DBEditDv, QStringLiteral("5"));
    escribir(nuevo->DBEditNom, QStringLiteral("O'BRIEN & CIA"));
    nuevo->CTerceros->setValue(QStringLiteral("TERC_CLIE"), Value(QStringLiteral("S")));
    nuevo->CTerceros->setValue(QStringLiteral("TERC_PROV"), Value(QStringLiteral("S")));
    grabar();
    // The quote is doubled here because columna splices the identification into SQL text.
    EXPECT_EQ(columna(QStringLiteral("O''Brien-7"), "terc_dv"), QStringLiteral("5"));
    // The client code equals the identification, quote included.
    EXPECT_EQ(valor(QStringLiteral("select clie_cod from clientes where terc_nit = 'O''Brien-7'")).toString(),
              nit);
    // The setting is given as G''1, and the creditor row must carry G'1.
    EXPECT_EQ(
        valor(QStringLiteral("select grpr_cod from proveedores where terc_nit = 'O''Brien-7'")).toString(),
        QStringLiteral("G'1"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// A save that the database refuses must keep every field as it was on screen, and a later save
// must store the record only once.
TEST_F(NuevoPaciente, SaveRefusedByTheDatabaseKeepsWhatWasTyped) {
    abrir();
    escribir(nuevo->DBEditNit, QStringLiteral("900444333"));
    elegir(nuevo->DBLookupTipoid, QStringLiteral("C"));
    escribir(nuevo->DBEditApellido1, QStringLiteral("LOPEZ"));
    escribir(nuevo->DBEditNombre1, QStringLiteral("MARTA"));
    escribir(nuevo->DBEditDir, QStringLiteral("CRA 9 # 9-99"));
    // meanwhile another desk registers the same identification
    dm.ejecutar(
        QStringLiteral("insert into terceros (terc_nit, terc_nom) values ('900444333', 'OTRA TAQUILLA')"));
    // SBGrabarClick returns false when the save did not go through.
    EXPECT_FALSE(nuevo->SBGrabarClick());
    // The duplicate key produces exactly one error dialog.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Ya existe el registro en la tabla")))
        << dialogs.errors[0].toStdString();
    // The record is still being edited, so it can be sent again without retyping.
    EXPECT_NE(nuevo->CTerceros->state(), ClientDataSet::State::Browse);
    EXPECT_EQ(nuevo->DBEditNit->text(), QStringLiteral("900444333"));
    EXPECT_EQ(nuevo->DBEditApellido1->text(), QStringLiteral("LOPEZ"));
    EXPECT_EQ(nuevo->DBEditDir->text(), QStringLiteral("CRA 9 # 9-99"));
    // The name composed for the attempt stays in the name editor. LOPEZ, an empty second surname,
    // MARTA and an empty second name join to "LOPEZ  MARTA ".
    EXPECT_EQ(nuevo->DBEditNom->text(), QStringLiteral("LOPEZ  MARTA "));
    // The row from the other desk is left untouched.
    EXPECT_EQ(columna(QStringLiteral("900444333"), "terc_nom"), QStringLiteral("OTRA TAQUILLA"));

    // corrected, the same record goes in once with everything typed
    escribir(nuevo->DBEditNit, QStringLiteral("900444334"));
    // Only the identification changes. Everything else typed before is reused for the second
    // attempt.
    EXPECT_TRUE(nuevo->SBGrabarClick());
    EXPECT_EQ(columna(QStringLiteral("900444334"), "terc_nom"), QStringLiteral("LOPEZ  MARTA "));
    EXPECT_EQ(columna(QStringLiteral("900444334"), "terc_dir"), QStringLiteral("CRA 9 # 9-99"));
    // Only one row has this address, so the refused attempt left no copy behind.
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from terceros where terc_dir = 'CRA 9 # 9-99'")), 1);
    // The error count is still one, so the second save added no new message.
    EXPECT_EQ(dialogs.errors.size(), 1);
}

// The record and its roles are one save: a role row the database refuses
// leaves no third party behind, and the record stays to be sent again.
TEST_F(NuevoPaciente, ARoleThatFailsTakesTheRecordBackWithIt) {
    // A group code too long for the creditor row makes that insert fail after the third party row
    // has already been written in the same save.
    ajustar(QStringLiteral("CODIGO DE GRUPO PROVEEDORES"), QStringLiteral("GRUPO-DEMASIADO-LARGO"));
    abrir();
    escribir(nuevo->DBEditNit, QStringLiteral("900777888"));
    escribir(nuevo->DBEditNom, QStringLiteral("PROVEEDOR A MEDIAS"));
    nuevo->CTerceros->setValue(QStringLiteral("TERC_CLIE"), Value(QStringLiteral("S")));
    nuevo->CTerceros->setValue(QStringLiteral("TERC_PROV"), Value(QStringLiteral("S")));
    // The save fails as a whole and reports a single error.
    EXPECT_FALSE(nuevo->SBGrabarClick());
    EXPECT_EQ(dialogs.errors.size(), 1);
    // None of the three tables holds a row, so the third party row was taken back together with
    // the failed role row.
    for (const char* tabla : {"terceros", "clientes", "proveedores"})
        EXPECT_EQ(cuantos(QStringLiteral("select count(*) from %1 where terc_nit = '900777888'")
                              .arg(QLatin1String(tabla))),
                  0)
            << tabla;
    // The record stays unsaved on the screen, ready to be sent again.
    EXPECT_NE(nuevo->CTerceros->state(), ClientDataSet::State::Browse);
    EXPECT_EQ(nuevo->DBEditNom->text(), QStringLiteral("PROVEEDOR A MEDIAS"));

    // with the setting corrected the same record goes in whole
    ajustar(QStringLiteral("CODIGO DE GRUPO PROVEEDORES"), QStringLiteral("01"));
    // The same record is sent again without reopening the screen, after the group setting has been
    // set to 01. Each of the three tables must now hold exactly one row.
    EXPECT_TRUE(nuevo->SBGrabarClick());
    for (const char* tabla : {"terceros", "clientes", "proveedores"})
        EXPECT_EQ(cuantos(QStringLiteral("select count(*) from %1 where terc_nit = '900777888'")
                              .arg(QLatin1String(tabla))),
                  1)
            << tabla;
}

// Escape closes the screen and drops the unsaved record without asking anything.
TEST_F(NuevoPaciente, EscapeDropsTheRecordWithoutAQuestion) {
    abrir();
    const qint64 antes = cuantos(QStringLiteral("select count(*) from terceros"));
    escribir(nuevo->DBEditNit, QStringLiteral("900666777"));
    escribir(nuevo->DBEditNom, QStringLiteral("A MEDIO ESCRIBIR"));
    QTest::keyClick(nuevo->DBEditNom, Qt::Key_Escape);
    // The screen deletes itself later, so posted deletions are flushed before the guarded pointer
    // is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(nuevo.isNull());
    // No question dialog is shown, even though there was typed data.
    EXPECT_TRUE(dialogs.questions.isEmpty());
    // The dropped record leaves the table unchanged.
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from terceros")), antes);
}

// A new patient whose name, once upper-cased, stripped of accents and of extra blanks, and
// whose birth date match an active patient under another identification makes the save ask
// first; No keeps the record on the screen unsaved.
TEST_F(NuevoPaciente, SameNameAndBirthDateAsAnotherActivePatientAsksBeforeSaving) {
    // the demo's RODRIGUEZ MARTINEZ ANA MARIA (CC 52345678) was born on 03/14/1978
    dm.ejecutar(QStringLiteral("insert into terceros (terc_nit, terc_nom, terc_aniv, terc_estado) "
                               "values ('61000001', 'NUÑEZ PEÑA LUZ', date '1990-01-02', 'N')"));
    // The screen is opened only after the inactive look-alike has been inserted, so that row
    // exists before any check.
    abrir();
    const QString pregunta = QStringLiteral("Ya existe un paciente con el mismo nombre y fecha de nacimiento "
                                            "(CC 52345678). ¿Grabar de todos modos?");
    // Comparison works on the name upper-cased, without accents and without extra blanks, together
    // with the birth date. The first and last cases match the demo patient and ask. A different
    // day, a shorter name, or a match only with the inactive row does not ask.
    const struct {
        const char* nombre;
        const char* nacido; // as typed, mmddyyyy
        bool pregunta;
        bool si;
    } casos[] = {
        {"rodríguez  martínez ána maría ", "03141978", true, false},
        {"RODRÍGUEZ MARTÍNEZ ANA MARÍA", "03151978", false, false}, // another day
        {"RODRIGUEZ MARTINEZ ANA", "03141978", false, false},       // another name
        {"NUNEZ  PENA LUZ", "01021990", false, false},              // like an inactive one only
        {"  Rodriguez   Martinez Ana    Maria", "03141978", true, true},
    };
    // A counter gives each case its own identification, from 62000001 to 62000005, so that no case
    // clashes with an earlier save.
    int n = 0;
    for (const auto& c : casos) {
        const QString nit = QStringLiteral("6200000%1").arg(++n);
        const QString nombre = QString::fromUtf8(c.nombre);
        SCOPED_TRACE(nombre.toStdString());
        dialogs.questions.clear();
        escribir(nuevo->DBEditNit, nit);
        // accents cannot be typed key by key here: the text is put in, then Enter
        nuevo->DBEditNom->setFocus();
        // setText bypasses key events. The Enter that follows makes the editor hand the text to
        // the record.
        nuevo->DBEditNom->setText(nombre);
        QTest::keyClick(nuevo->DBEditNom, Qt::Key_Return);
        // The date is typed as month, day and year, so 03141978 is 14 March 1978, the demo
        // patient's birth date.
        nuevo->DBFechaAniv->setFocus();
        QTest::keyClicks(nuevo->DBFechaAniv, QString::fromLatin1(c.nacido));
        QTest::keyClick(nuevo->DBFechaAniv, Qt::Key_Return);
        // The answer is queued before the save, for the question it may ask. It is cleared
        // afterwards so that an unused answer cannot reach a later case.
        dialogs.answers.push_back(c.si);
        grabar();
        dialogs.answers.clear();
        // The question is expected only where the name and date match an active patient.
        EXPECT_EQ(dialogs.questions, c.pregunta ? QStringList{pregunta} : QStringList{});
        // A record is saved either when no question was asked or when the question was answered
        // yes.
        const bool grabado = !c.pregunta || c.si;
        EXPECT_EQ(cuantos(QStringLiteral("select count(*) from terceros where terc_nit = '%1'").arg(nit)),
                  grabado ? 1 : 0);
        if (!grabado) {
            // nothing typed is lost; the next attempt starts clean
            EXPECT_EQ(nuevo->DBEditNom->text(), nombre);
            // After a No, the unsaved record is dropped and a new one is started, so the next case
            // does not inherit this case's name and date.
            nuevo->CTerceros->cancel();
            nuevo->nuevo_registro();
        }
    }
    // No error dialog appeared in any case, including the saves that went ahead after a question.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}
