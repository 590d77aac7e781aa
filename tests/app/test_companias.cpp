// The working companies: the list with its rights, choosing and leaving,
// the new company (code check, creation, refusals and failures half way),
// the company record and the deletion of a company.
#include "app/ServicioCompanias.h"
#include "app/companias.h"
#include "app/conscompania.h"
#include "app/ctrlacceso.h"
#include "app/fichacompania.h"
#include "app/nvacompania.h"
#include "data/ClientDataSet.h"
#include "data/DataSetModel.h"
#include "data/Esquema.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/Provider.h"
#include "tests/app/test_login_entorno.h"
#include "tests/support/EsquemaTest.h"
#include "tests/support/ScreenAccess.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace entorno;

namespace {

// Fails when a dialog of type T shows up within `ms`; closes it if it does.
template <class T> void nunca(int ms) {
    // Both objects live on the heap because nunca returns at once, while the check runs later
    // inside the event loop of whichever modal is shown next; the lambda frees them when it stops.
    auto* timer = new QTimer;
    auto* reloj = new QElapsedTimer;
    reloj->start();
    timer->setInterval(20);
    // Each 20 ms tick does one of three things. If a T is the active modal, it records a failure,
    // closes it and stops. While within ms, it keeps polling. Past ms, it stops quietly. With ms =
    // 300 that is about 15 looks, and only the first T seen is reported.
    QObject::connect(timer, &QTimer::timeout, [timer, reloj, ms] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "se abrió " << T::staticMetaObject.className();
            w->close();
        } else if (reloj->elapsed() <= ms) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete reloj;
    });
    timer->start();
}

// Fixture for the company screens, adding to Escritorio the helpers for running the list, laying
// down a clean template and counting rows in the general database.
class Companias : public Escritorio {
protected:
    // Runs the company list with `paso` acting on it once it is up.
    void lista(std::function<void(Tfcompanias*)> paso) {
        // The callback has to be registered before execModal, which blocks until the list closes;
        // registered afterwards it would never run.
        cuando<Tfcompanias>(std::move(paso));
        Tfcompanias companias(dm->session);
        companias.execModal();
    }
    // Puts a pure template in sop/ (the demo installation's holds demo rows).
    void plantillaLimpia() {
        // The old file is removed first because QFile::copy does not overwrite an existing
        // destination, so the copy would fail.
        const QString sop = raiz + QStringLiteral("/sop/zentavo.fdb");
        QFile::remove(sop);
        ASSERT_TRUE(QFile::copy(plantilla(), sop));
        // Read and write for owner and others, so a process running as another user can open the
        // copied database too.
        QFile(sop).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                  QFileDevice::WriteOther);
    }
    // Returns the count as text. For example, cuenta("compania") runs "select count(*) from
    // compania" and is compared against "1".
    QString cuenta(const QString& sql) { return general(QStringLiteral("select count(*) from ") + sql); }
};

// The company service binds its values: a quote in a user's or a company's
// code reaches the database as typed, and a code longer than its column is
// simply nobody's.
TEST_F(Companias, ServicioConComillas) {
    // The rows are written with SQL doubled quotes, while the service below is asked with single
    // quotes. A service that pasted values into its SQL would break on O'NEIL instead of finding
    // him.
    conecta(QStringLiteral("ADMIN"));
    for (const char* sql : {"insert into usuario (usua_cod, usua_nombre, usua_admin) values ('O''NEIL', "
                            "'ANA O''NEIL', 'S')",
                            "insert into compania (comp_cod, com_nombre) values ('0''1', 'COMILLA')",
                            "insert into compania_usuario (comp_cod, usua_cod) values ('0''1', 'O''NEIL')"})
        dm->ejecutar(QString::fromLatin1(sql), &dm->ConGeneral);
    const ServicioCompanias servicio(dm->ConGeneral);
    EXPECT_TRUE(servicio.es_administrador(QStringLiteral("O'NEIL")));
    EXPECT_EQ(servicio.nombre_usuario(QStringLiteral("O'NEIL")), QStringLiteral("ANA O'NEIL"));
    EXPECT_TRUE(servicio.compania_registrada(QStringLiteral("0'1")));
    EXPECT_FALSE(servicio.compania_registrada(QStringLiteral("0'2")));
    // 14 characters against a 12-character column: the lookup must answer as for an unknown user,
    // false and an empty name, rather than fail.
    const QString largo = QStringLiteral("ADMINISTRADOR1"); // USUA_COD holds 12
    EXPECT_FALSE(servicio.es_administrador(largo));
    EXPECT_TRUE(servicio.nombre_usuario(largo).isEmpty());

    Provider provider(QStringLiteral("PCompanias"), dm->TCompania);
    ClientDataSet companias(QStringLiteral("CCompanias"));
    companias.setProvider(&provider);
    // Configures the dataset before it is opened, so open fetches only the companies linked to
    // O'NEIL; the one inserted above is the single row.
    ServicioCompanias::companias_del_usuario(companias, QStringLiteral("O'NEIL"));
    companias.open();
    ASSERT_EQ(companias.recordCount(), 1);
    EXPECT_EQ(companias.text(QStringLiteral("COMP_COD")), QStringLiteral("0'1"));
    companias.close();

    // Removes the company and its user links. The two links left in compania_usuario belong to the
    // demo installation's own company and must survive.
    servicio.borrar_compania(QStringLiteral("0'1"));
    EXPECT_EQ(cuenta(QStringLiteral("compania where comp_cod = '0''1'")), QStringLiteral("0"));
    EXPECT_EQ(cuenta(QStringLiteral("compania_usuario where usua_cod = 'O''NEIL'")), QStringLiteral("0"));
    EXPECT_EQ(cuenta(QStringLiteral("compania_usuario")), QStringLiteral("2"));
}

// A user who is not an administrator sees the three buttons disabled and
// their keys do nothing; Enter and F10 still choose the company.
TEST_F(Companias, NoAdministradorSoloEscoge) {
    // RECEPCION is not an administrator, so New, Modify and Delete are expected disabled.
    conecta(QStringLiteral("RECEPCION"));
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_F10)}) {
        // Session and main-window state is reset on each pass, so the second key proves the choice
        // on its own instead of seeing the first pass's result.
        dm->session.cod_compania.clear();
        principal->conectar_compania = false;
        principal->NomCia->clear();
        lista([&](Tfcompanias* l) {
            EXPECT_EQ(l->windowTitle(), QStringLiteral("Compañías de trabajo"));
            EXPECT_FALSE(l->SBNuevo->isEnabled());
            EXPECT_FALSE(l->SBModificar->isEnabled());
            EXPECT_FALSE(l->SBBorrar->isEnabled());
            EXPECT_TRUE(l->SBSelec->isEnabled());
            EXPECT_TRUE(l->SBSalir->isEnabled());
            ASSERT_EQ(l->DCompanias->rowCount(), 1);
            QStringList titulos;
            QList<int> anchos;
            for (int c = 0; c < l->DCompanias->columnCount(); ++c) {
                titulos << l->DCompanias->headerData(c, Qt::Horizontal).toString();
                anchos << l->Grid->columnWidth(c);
            }
            EXPECT_EQ(titulos, QStringList({QStringLiteral("Código"), QStringLiteral("Nombre"),
                                            QStringLiteral("NIT"), QStringLiteral("Dirección"),
                                            QStringLiteral("Teléfonos"), QStringLiteral("Encabezado")}));
            // mid(1) skips the code column; only the widths of the five remaining columns are
            // fixed.
            EXPECT_EQ(anchos.mid(1), QList<int>({180, 100, 180, 180, 180}));

            // Each guard is armed before its key so its polling covers the moment the dialog would
            // appear: F5 for a new company, F4 for the record, Alt+F3 for deletion.
            nunca<Tfnvacompania>(300);
            QTest::keyClick(l->Grid, Qt::Key_F5);
            nunca<Tfconscompania>(300);
            QTest::keyClick(l->Grid, Qt::Key_F4);
            QTest::keyClick(l->Grid, Qt::Key_F3, Qt::AltModifier);
            // 350 ms outlasts both 300 ms guards. Afterwards the list must still be the active
            // modal, no deletion question may have been asked, and no company chosen.
            QTest::qWait(350);
            EXPECT_EQ(QApplication::activeModalWidget(), l);
            EXPECT_TRUE(dialogos->questions.isEmpty());
            EXPECT_TRUE(dm->session.cod_compania.isEmpty());
            // Choosing closes the list and connects the highlighted company, the only row, 001.
            QTest::keyClick(l->Grid, Qt::Key(tecla));
        });
        EXPECT_EQ(dm->session.cod_compania, QStringLiteral("001"));
        EXPECT_EQ(principal->NomCia->text(), QStringLiteral("LABORATORIO CLINICO DEMO"));
        EXPECT_TRUE(principal->conectar_compania);
    }
    // Nothing was created or deleted: one company row and the demo database still in place.
    EXPECT_EQ(cuenta(QStringLiteral("compania")), QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(raiz + QStringLiteral("/datos/001/zentavo.fdb")));
    EXPECT_TRUE(dialogos->errors.isEmpty());
}

// Esc never connects; it ends the program only when no company is set.
TEST_F(Companias, EscTerminaSinCompania) {
    conecta(QStringLiteral("RECEPCION"));
    // Without this, showing the main window would start its own start-up sequence and open dialogs
    // the test does not expect.
    principal->primera_activacion = false; // no start-up sequence on showing it
    principal->show();
    // First with a company already set, where Esc only closes the list and the main window stays
    // visible. Then with none, where Esc closes the main window too.
    for (const QString& codigo : {QStringLiteral("001"), QString()}) {
        dm->session.cod_compania = codigo;
        // Set to true so the check below shows that Esc clears it in both passes.
        principal->conectar_compania = true;
        lista([](Tfcompanias* l) { QTest::keyClick(l->Grid, Qt::Key_Escape); });
        EXPECT_FALSE(principal->conectar_compania);
        EXPECT_EQ(principal->isVisible(), !codigo.isEmpty()) << codigo.toStdString();
    }
}

// The code of a new company: three letters or digits, no blanks, not taken.
// Each refusal empties the code; code and name are both required.
TEST_F(Companias, CodigoDeNuevaCompania) {
    conecta(QStringLiteral("ADMIN"));
    const QString tres = QStringLiteral("El código debe incluir tres dígitos o letras.");
    const QString espacios = QStringLiteral("El nombre de la compañía no debe incluir espacios.");
    const QString registrada = QStringLiteral("Error, compañía ya registrada.");
    const QString faltan = QStringLiteral("Debe indicar el código y el nombre de la compañía.");
    // Each code breaks one rule: "01" is too short, a blank in any position gives the spaces
    // message, "0/1" and ".." are not letters or digits, and "001" is the demo company's code.
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("01"), tres},       {QStringLiteral("0 1"), espacios},
        {QStringLiteral(" 01"), espacios},  {QStringLiteral("01 "), espacios},
        {QStringLiteral("0/1"), tres},      {QStringLiteral(".."), tres},
        {QStringLiteral("001"), registrada}};
    cuando<Tfnvacompania>([&](Tfnvacompania* n) {
        EXPECT_EQ(n->windowTitle(), QStringLiteral("Nueva compañía"));
        EXPECT_FALSE(n->PProgreso->isVisible());
        for (const auto& [codigo, mensaje] : casos) {
            // Cleared per case so each comparison sees exactly the one message that code produced.
            dialogos->errors.clear();
            teclea(n->Ficha->ECodigo, codigo);
            EXPECT_EQ(dialogos->errors, QStringList{mensaje}) << codigo.toStdString();
            EXPECT_TRUE(n->Ficha->ECodigo->text().isEmpty()) << codigo.toStdString();
            // The refused code must never reach the dataset's record, not just be wiped from the
            // editor.
            EXPECT_TRUE(n->CCompania.isNull(QStringLiteral("COMP_COD")));
        }
        dialogos->errors.clear();
        // First F2 with a name but no code, then with code "0A2" but the name emptied. Each yields
        // "faltan", two in all. No message is added when "0A2" is typed, since letters are
        // allowed.
        teclea(n->Ficha->ENombre, QStringLiteral("SIN CODIGO"));
        QTest::keyClick(n->Ficha->ENombre, Qt::Key_F2);
        teclea(n->Ficha->ECodigo, QStringLiteral("0A2"));
        teclea(n->Ficha->ENombre, QString());
        QTest::keyClick(n->Ficha->ENombre, Qt::Key_F2);
        EXPECT_EQ(dialogos->errors, QStringList({faltan, faltan}));
        EXPECT_TRUE(n->isVisible());
        QTest::keyClick(n->Ficha->ENombre, Qt::Key_Escape);
    });
    Tfnvacompania nueva(dm->session);
    nueva.execModal();
    // After Esc nothing is saved: no folder for 0A2 and still only the demo company.
    EXPECT_FALSE(nueva.grabado());
    EXPECT_FALSE(QFileInfo::exists(raiz + QStringLiteral("/datos/0A2")));
    EXPECT_EQ(cuenta(QStringLiteral("compania")), QStringLiteral("1"));
}

// A new company from the list: the template is copied and prepared, the
// creating user gets a profile and a link, the COMPANIA row carries the
// logo; a later login works in it.
TEST_F(Companias, NuevaCompaniaSePuedeAbrir) {
    // The pure template is needed because the checks after login expect exactly one branch and the
    // company's own third party, which demo rows would disturb.
    plantillaLimpia();
    conecta(QStringLiteral("ADMIN"));
    const QString nombre = QStringLiteral("LABORATORIO D'ORIENTE");
    const QString logo = dir.filePath(QStringLiteral("logo.bmp"));
    // A 48x24 BMP whose path the file-dialog stub returns when the logo is clicked. It is later
    // compared byte for byte with COMP_LOGO, and by size with the session's logo.
    QImage imagen(48, 24, QImage::Format_RGB32);
    imagen.fill(QColor(200, 30, 40));
    ASSERT_TRUE(imagen.save(logo, "BMP"));
    dialogos->fileNames.push_back(logo);

    lista([&](Tfcompanias* l) {
        EXPECT_EQ(l->DCompanias->rowCount(), 1);
        cuando<Tfnvacompania>([&](Tfnvacompania* n) {
            teclea(n->Ficha->ECodigo, QStringLiteral("002"));
            teclea(n->Ficha->ENombre, nombre);
            teclea(n->Ficha->ENit, QStringLiteral("900777888"));
            teclea(n->Ficha->EDireccion, QStringLiteral("CALLE 1 # 2-3"));
            teclea(n->Ficha->ETelefonos, QStringLiteral("555 1234"));
            teclea(n->Ficha->EEncabezado, QStringLiteral("SEDE ORIENTE"), false); // still being typed
            QTest::mouseClick(n->Ficha->ILogo, Qt::LeftButton);
            EXPECT_FALSE(n->Ficha->ILogo->pixmap().isNull());
            // F2 is pressed from the header editor, so "SEDE ORIENTE" reaches COMP_ENCABEZADO only
            // if the save takes the editor's pending text.
            QTest::keyClick(n->Ficha->EEncabezado, Qt::Key_F2);
        });
        // F5 opens the new-company dialog handled by the nested callback. Once it saves, the list
        // is reloaded with two rows.
        QTest::keyClick(l->Grid, Qt::Key_F5);
        EXPECT_EQ(l->DCompanias->rowCount(), 2); // refreshed
        l->closeScreen();
    });
    EXPECT_TRUE(dialogos->errors.isEmpty()) << dialogos->errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogos->questions.size(), 0);
    ASSERT_TRUE(QFile::exists(raiz + QStringLiteral("/datos/002/zentavo.fdb")));
    EXPECT_EQ(general(QStringLiteral("select com_nombre from compania where comp_cod = '002'")), nombre);
    EXPECT_EQ(general(QStringLiteral("select comp_encabezado from compania where comp_cod = '002'")),
              QStringLiteral("SEDE ORIENTE"));
    EXPECT_EQ(
        dm->valor(QStringLiteral("select comp_logo from compania where comp_cod = '002'"), &dm->ConGeneral)
            .toBytes(),
        leeArchivo(logo));
    EXPECT_EQ(cuenta(QStringLiteral("compania_usuario where comp_cod = '002' and usua_cod = 'ADMIN'")),
              QStringLiteral("1"));
    // The creator is the only user linked to the new company.
    EXPECT_EQ(cuenta(QStringLiteral("compania_usuario where comp_cod = '002'")), QStringLiteral("1"));

    // A second login, with the new company as the registry's company.
    registro(ini, raiz, QStringLiteral("002"));
    // Closed so the login below opens the general database through its own path, as a fresh start
    // would.
    dm->ConGeneral.close();
    bool iniciada = false;
    // The flag only turns true if the login reaches the end of the start-up sequence; the assert
    // below prints the errors otherwise.
    QObject::connect(principal.get(), &TFprincipal::sesion_iniciada, [&] { iniciada = true; });
    cuando<Tfacceso>([&](Tfacceso* a) {
        teclea(a->Tusua, QStringLiteral("admin"));
        teclea(a->TClave, QStringLiteral("clave"));
        a->Servidor->setCurrentText(raiz);
        QTest::keyClick(a->Tusua, Qt::Key_F2);
    });
    principal->show();
    principal->secuencia_inicio();
    ASSERT_TRUE(iniciada) << dialogos->errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dm->session.cod_compania, QStringLiteral("002"));
    EXPECT_EQ(principal->NomCia->text(), nombre);
    // The preparation copied the typed NIT into the company's configuration.
    EXPECT_EQ(dm->configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                                QStringLiteral("NIT COMPAÑIA")),
              QStringLiteral("900777888"));
    // Branch 1 carries the company's name, address and phones, and it is the only branch.
    EXPECT_EQ(
        dm->valor(QStringLiteral("select sucu_nombre || '|' || sucu_direccion || '|' || sucu_telefonos from "
                                 "sucursales where sucu_id = 1"))
            .toString(),
        nombre + QStringLiteral("|CALLE 1 # 2-3|555 1234"));
    EXPECT_EQ(dm->valor(QStringLiteral("select count(*) from sucursales")).toString(), QStringLiteral("1"));
    // The third party created for the company's NIT reads name, then ciud_cod, then the four
    // flags, each N.
    EXPECT_EQ(dm->valor(QStringLiteral(
                            "select terc_nom || '|' || ciud_cod || terc_clie || terc_prov || terc_empl || "
                            "terc_exento from terceros where terc_nit = '900777888'"))
                  .toString(),
              nombre + QStringLiteral("|11001NNNN"));
    EXPECT_EQ(dm->valor(QStringLiteral(
                            "select user_anocnt || '/' || user_percnt from usuario where user_cod = 'ADMIN'"))
                  .toString(),
              QStringLiteral("2006/1"));
    EXPECT_EQ(dm->session.logo_compania.size(), QSize(48, 24));
}

// Over a company folder that already holds a database nothing is created:
// not the database, not the rows; the dialog stays open.
TEST_F(Companias, BaseExistenteNoSeTocaNiSeRegistra) {
    plantillaLimpia();
    conecta(QStringLiteral("ADMIN"));
    ASSERT_TRUE(QDir().mkpath(raiz + QStringLiteral("/datos/003")));
    const QString base = raiz + QStringLiteral("/datos/003/zentavo.fdb");
    escribeArchivo(base, "datos de otra compañía");
    cuando<Tfnvacompania>([&](Tfnvacompania* n) {
        teclea(n->Ficha->ECodigo, QStringLiteral("003"));
        teclea(n->Ficha->ENombre, QStringLiteral("TERCERA"));
        QTest::keyClick(n->Ficha->ENombre, Qt::Key_F2);
        // Refused before any step runs: no progress panel, and the typed name is kept.
        EXPECT_EQ(dialogos->errors, QStringList{QStringLiteral("Error. Ya existe la base datos.")});
        EXPECT_TRUE(n->isVisible());
        EXPECT_FALSE(n->PProgreso->isVisible());
        EXPECT_EQ(n->Ficha->ENombre->text(), QStringLiteral("TERCERA"));
        QTest::keyClick(n->Ficha->ENombre, Qt::Key_Escape);
    });
    Tfnvacompania nueva(dm->session);
    nueva.execModal();
    EXPECT_EQ(leeArchivo(base), QByteArray("datos de otra compañía"));
    EXPECT_EQ(cuenta(QStringLiteral("compania where comp_cod = '003'")), QStringLiteral("0"));
    EXPECT_EQ(cuenta(QStringLiteral("compania_usuario where comp_cod = '003'")), QStringLiteral("0"));
}

// A step that fails after the copy: the failure is reported, the copied
// database and its folder are removed, nobody else's row is touched, the
// dialog keeps what was typed, and once corrected the company is created.
struct CasoFalla {
    // Used only to name the generated test.
    const char* nombre;
    // NIT typed in the dialog; "99" is made to fail the preparation.
    const char* nit;
    // Done before F2 (someone else registers the code meanwhile)...
    bool codigoTomado;
    // Expected beginning of the single error reported.
    const char* mensaje;
};

// Parameterised fixture: each CasoFalla runs the same create, fail, correct, retry sequence.
class FallaAMitad : public Companias, public ::testing::WithParamInterface<CasoFalla> {};

TEST_P(FallaAMitad, SeDeshaceYSePuedeReintentar) {
    const CasoFalla& caso = GetParam();
    plantillaLimpia();
    conecta(QStringLiteral("ADMIN"));
    cuando<Tfnvacompania>([&](Tfnvacompania* n) {
        teclea(n->Ficha->ECodigo, QStringLiteral("004"));
        teclea(n->Ficha->ENombre, QStringLiteral("CUARTA"));
        teclea(n->Ficha->ENit, QString::fromLatin1(caso.nit));
        // Inserted after the code check passed while typing, so the clash only shows when the row
        // is saved.
        if (caso.codigoTomado)
            dm->ejecutar(
                QStringLiteral("insert into compania (comp_cod, com_nombre) values ('004', 'DE OTRO')"),
                &dm->ConGeneral);
        QTest::keyClick(n->Ficha->ENit, Qt::Key_F2);
        // Exactly one error is expected. Afterwards the checks show the undo: no folder 004, no
        // link, and COMPANIA for 004 holding only the other user's row, or nothing when the code
        // was free.
        ASSERT_EQ(dialogos->errors.size(), 1);
        EXPECT_TRUE(dialogos->errors[0].startsWith(QString::fromUtf8(caso.mensaje)))
            << dialogos->errors[0].toStdString();
        EXPECT_TRUE(n->isVisible());
        EXPECT_FALSE(n->PProgreso->isVisible());
        EXPECT_EQ(n->Ficha->ENombre->text(), QStringLiteral("CUARTA"));
        EXPECT_FALSE(QFileInfo::exists(raiz + QStringLiteral("/datos/004")));
        EXPECT_EQ(general(QStringLiteral("select com_nombre from compania where comp_cod = '004'")),
                  caso.codigoTomado ? QStringLiteral("DE OTRO") : QString());
        EXPECT_EQ(cuenta(QStringLiteral("compania_usuario where comp_cod = '004'")), QStringLiteral("0"));

        // corrected, F2 again
        dialogos->errors.clear();
        // Corrects only what failed: a new code when 004 was taken, otherwise the NIT known to
        // work.
        if (caso.codigoTomado)
            teclea(n->Ficha->ECodigo, QStringLiteral("005"));
        else
            teclea(n->Ficha->ENit, QStringLiteral("900777888"));
        // A successful save closes the dialog, which lets execModal return with grabado true.
        QTest::keyClick(n->Ficha->ENombre, Qt::Key_F2);
    });
    Tfnvacompania nueva(dm->session);
    nueva.execModal();
    EXPECT_TRUE(nueva.grabado());
    EXPECT_TRUE(dialogos->errors.isEmpty()) << dialogos->errors.join(QLatin1Char('|')).toStdString();
    // The company ends up under 005 when 004 was taken, under 004 otherwise.
    const QString codigo = caso.codigoTomado ? QStringLiteral("005") : QStringLiteral("004");
    EXPECT_TRUE(QFile::exists(raiz + QStringLiteral("/datos/") + codigo + QStringLiteral("/zentavo.fdb")));
    EXPECT_EQ(general(QStringLiteral("select com_nombre from compania where comp_cod = '") + codigo +
                      QLatin1Char('\'')),
              QStringLiteral("CUARTA"));
    EXPECT_EQ(cuenta(QStringLiteral("compania_usuario where usua_cod = 'ADMIN' and comp_cod = '") + codigo +
                     QLatin1Char('\'')),
              QStringLiteral("1"));
}

// The name generator uses nombre, so each run is reported as SeDeshaceYSePuedeReintentar/<nombre>.
INSTANTIATE_TEST_SUITE_P(
    Pasos, FallaAMitad,
    ::testing::Values(
        // the company's NIT is already a third party of the template
        CasoFalla{"sentencia_rechazada", "99", false, "Se presento el siguiente error: "},
        CasoFalla{"registro_rechazado", "900777888", true, "Ya existe el registro en la tabla Compania"}),
    [](const ::testing::TestParamInfo<CasoFalla>& p) { return std::string(p.param.nombre); });

// The company record from F4: every field editable; a change the database
// refuses is reported and stays in the dialog; a good one is stored.
TEST_F(Companias, FichaGuardaOInformaElRechazo) {
    conecta(QStringLiteral("ADMIN"));
    // A second company whose code 001 will try to take, so the update collides.
    dm->ejecutar(QStringLiteral("insert into compania (comp_cod, com_nombre) values ('009', 'OTRA')"),
                 &dm->ConGeneral);
    lista([&](Tfcompanias* l) {
        cuando<Tfconscompania>([&](Tfconscompania* f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Consulta de compañías"));
            EXPECT_EQ(f->Ficha->ECodigo->text(), QStringLiteral("001"));
            EXPECT_EQ(f->Ficha->ENombre->text(), QStringLiteral("LABORATORIO CLINICO DEMO"));
            EXPECT_FALSE(f->Ficha->ILogo->pixmap().isNull());
            // Changing the record's code to one already used must be refused by the database, not
            // by the dialog.
            teclea(f->Ficha->ECodigo, QStringLiteral("009"));
            QTest::keyClick(f->Ficha->ENombre, Qt::Key_F2);
            EXPECT_EQ(dialogos->errors,
                      QStringList{QStringLiteral("Ya existe el registro en la tabla Compania")});
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->Ficha->ECodigo->text(), QStringLiteral("009"));
            // Back to the real code, with a new name, then saved. The list shows the new name and
            // the session keeps 001.
            teclea(f->Ficha->ECodigo, QStringLiteral("001"));
            teclea(f->Ficha->ENombre, QStringLiteral("LABORATORIO RENOMBRADO"), false);
            QTest::keyClick(f->Ficha->ENombre, Qt::Key_F2);
        });
        QTest::keyClick(l->Grid, Qt::Key_F4);
        EXPECT_EQ(dm->session.cod_compania, QStringLiteral("001"));
        ASSERT_EQ(l->DCompanias->rowCount(), 1);
        EXPECT_EQ(l->CCompanias.text(QStringLiteral("COM_NOMBRE")), QStringLiteral("LABORATORIO RENOMBRADO"));
        l->closeScreen();
    });
    // Only the refusal was reported, and company 009 was left as it was.
    EXPECT_EQ(dialogos->errors.size(), 1);
    EXPECT_EQ(general(QStringLiteral("select com_nombre from compania where comp_cod = '001'")),
              QStringLiteral("LABORATORIO RENOMBRADO"));
    EXPECT_EQ(general(QStringLiteral("select com_nombre from compania where comp_cod = '009'")),
              QStringLiteral("OTRA"));
}

// Deleting a company: two questions; the rows go whatever the second answer,
// the database and its folder only on Yes.
struct CasoBorrado {
    const char* nombre;
    // Answers handed in order to the question stub. Its size equals the number of questions
    // expected, since "No" to the first ends the deletion.
    std::deque<bool> respuestas;
    // Whether the COMPANIA row and its links are gone.
    bool filasBorradas;
    // Whether the company's folder and database are gone.
    bool carpetaBorrada;
};

class Borrado : public Companias, public ::testing::WithParamInterface<CasoBorrado> {};

TEST_P(Borrado, PreguntaYBorra) {
    const CasoBorrado& caso = GetParam();
    conecta(QStringLiteral("ADMIN"));
    dialogos->answers = caso.respuestas;
    lista([&](Tfcompanias* l) {
        // The button is not what deletes: it only gives the hint, and no question is asked.
        QTest::mouseClick(l->SBBorrar, Qt::LeftButton); // the button only tells how
        EXPECT_EQ(dialogos->informations,
                  QStringList{QStringLiteral("Para eliminar completamente la compañía presione ALT + F3")});
        EXPECT_TRUE(dialogos->questions.isEmpty());
        // Alt+F3 asks the questions. If the first answer is Yes, the row leaves the list whatever
        // the second answer is.
        QTest::keyClick(l->Grid, Qt::Key_F3, Qt::AltModifier);
        EXPECT_EQ(l->DCompanias->rowCount(), caso.filasBorradas ? 0 : 1);
        l->closeScreen();
    });
    QStringList preguntas{
        QStringLiteral("Esta seguro de borrar el registro de la compañía 001.Después de eliminada no "
                       "podrá volver a ingresar a ella."),
        QStringLiteral("Desea eliminar la carpeta con todos los datos de la compañía 001?")};
    // Only as many questions as answers given. For example, "nada" with {false} expects just the
    // first question.
    EXPECT_EQ(dialogos->questions, preguntas.mid(0, int(caso.respuestas.size())));
    const QString filas = caso.filasBorradas ? QStringLiteral("0") : QStringLiteral("1");
    EXPECT_EQ(cuenta(QStringLiteral("compania where comp_cod = '001'")), filas);
    EXPECT_EQ(cuenta(QStringLiteral("compania_usuario where comp_cod = '001'")),
              caso.filasBorradas ? QStringLiteral("0") : QStringLiteral("2"));
    EXPECT_EQ(QFileInfo::exists(raiz + QStringLiteral("/datos/001/zentavo.fdb")), !caso.carpetaBorrada);
    EXPECT_EQ(QFileInfo::exists(raiz + QStringLiteral("/datos/001")), !caso.carpetaBorrada);
    // The general database lives beside the company folders and must survive even when a folder is
    // removed.
    EXPECT_TRUE(QFileInfo::exists(raiz + QStringLiteral("/datos/general.fdb")));
    EXPECT_TRUE(dialogos->errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Respuestas, Borrado,
                         ::testing::Values(CasoBorrado{"todo", {true, true}, true, true},
                                           CasoBorrado{"sin_carpeta", {true, false}, true, false},
                                           CasoBorrado{"nada", {false}, false, false}),
                         [](const ::testing::TestParamInfo<CasoBorrado>& p) {
                             return std::string(p.param.nombre);
                         });

} // namespace

// The login and the company dialogs as a screen reader and the keyboard meet
// them: each field announced by its label, the focus where the user starts.
TEST_F(Companias, DialogosAnuncianSusCampos) {
    // Each flag is set inside one callback, so a dialog that never opened fails the final check
    // instead of passing silently.
    bool vistos[4] = {};
    conecta(QStringLiteral("ADMIN"));
    lista([&](Tfcompanias* l) {
        vistos[0] = true;
        // Initial focus: the grid in the list, the code in a new company, the name in the record
        // (whose code is already shown), the user in the login.
        EXPECT_EQ(acceso::campoConFoco(l), l->Grid->objectName());
        acceso::revisarEditores(l);
        cuando<Tfnvacompania>([&](Tfnvacompania* n) {
            vistos[1] = true;
            EXPECT_EQ(acceso::campoConFoco(n), n->Ficha->ECodigo->objectName());
            acceso::revisarEditores(n);
            QTest::keyClick(n->Ficha->ECodigo, Qt::Key_Escape);
        });
        // F5 runs the new-company callback above; F4 runs the record callback below.
        QTest::keyClick(l->Grid, Qt::Key_F5);
        cuando<Tfconscompania>([&](Tfconscompania* f) {
            vistos[2] = true;
            EXPECT_EQ(acceso::campoConFoco(f), f->Ficha->ENombre->objectName());
            acceso::revisarEditores(f);
            QTest::keyClick(f->Ficha->ENombre, Qt::Key_Escape);
        });
        QTest::keyClick(l->Grid, Qt::Key_F4);
        l->closeScreen();
    });
    // last: Esc in the login ends the program
    principal->show();
    cuando<Tfacceso>([&](Tfacceso* a) {
        vistos[3] = true;
        EXPECT_EQ(acceso::campoConFoco(a), QStringLiteral("Tusua"));
        acceso::revisarEditores(a);
        QTest::keyClick(a->Tusua, Qt::Key_Escape);
    });
    principal->secuencia_inicio();
    EXPECT_TRUE(vistos[0] && vistos[1] && vistos[2] && vistos[3]);
}

// A template made by an older program gives a company brought to this program's schema as
// part of its creation.
TEST_F(Companias, NuevaCompaniaDeUnaPlantillaAntigua) {
    plantillaLimpia();
    const QString sop = raiz + QStringLiteral("/sop/zentavo.fdb");
    // Removing the version table and one index turns the template into one that reports no schema
    // versions, as an older program's would.
    esquemaprueba::correr(sop, QStringLiteral("DROP TABLE VERSION_ESQUEMA; DROP INDEX IX_TOMA_ID_DESC;"));
    EXPECT_FALSE(esquemaprueba::estadoDe(sop, esquema::TipoBase::Compania).conVersiones);
    conecta(QStringLiteral("ADMIN"));
    cuando<Tfnvacompania>([&](Tfnvacompania* n) {
        teclea(n->Ficha->ECodigo, QStringLiteral("003"));
        teclea(n->Ficha->ENombre, QStringLiteral("SEDE NORTE"));
        // The creation is expected to bring the copied database up to the current schema as one of
        // its steps.
        QTest::keyClick(n->Ficha->ENombre, Qt::Key_F2);
    });
    Tfnvacompania nueva(dm->session);
    nueva.execModal();
    EXPECT_TRUE(nueva.grabado()) << dialogos->errors.join(QLatin1Char('|')).toStdString();
    // The new company's database is opened directly, not through the application, to inspect its
    // schema.
    FbConnection c;
    c.setParam(QStringLiteral("Database"), raiz + QStringLiteral("/datos/003/zentavo.fdb"));
    c.setParam(QStringLiteral("User_Name"), QStringLiteral("ADMIN"));
    c.setParam(QStringLiteral("password"), QStringLiteral("x"));
    c.open();
    EXPECT_TRUE(esquema::estado(c, esquema::TipoBase::Compania).alDia());
    FbTransaction tx(c, FbTransaction::Mode::ReadOnly);
    // The index dropped from the template must have been recreated in the company's database.
    FbStatement q(
        tx, QStringLiteral("select count(*) from rdb$indices where rdb$index_name = 'IX_TOMA_ID_DESC'"));
    auto fila = q.openCursor();
    ASSERT_TRUE(fila->fetch());
    EXPECT_EQ(fila->value(0).toInt(), 1);
}
