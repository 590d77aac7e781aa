// The containers and the order of draw against a real demo company: the tube beside each exam
// at the desk and the order line under the pickers, the exam types' "Contenedor" column, the
// containers' own table, and the labels: the container printed on each, in picker order or in
// the order of draw as the setting says, read back from the PDF.
#include "print/ReportSettings.h"
#include "print/ReportSystem.h"
#include "samples/RotuloMuestra.h"
#include "samples/ServicioContenedores.h"
#include "samples/contenedores.h"
#include "samples/imprmuestra.h"
#include "samples/tipoexamen.h"
#include "samples/tomamuest.h"
#include "tests/samples/muestras_fixture.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"
#include "ui/RecordNavigator.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

namespace {
// The demo's exam types and the containers they are drawn into.
constexpr int kHemograma = 1;    // EDTA K2, lilac
constexpr int kGlicemia = 2;     // fluoride, grey
constexpr int kPerfil = 3;       // serum, red
constexpr int kTsh = 8;          // serum, red
constexpr int kProtrombina = 14; // citrate, light blue
constexpr int kVsg = 17;         // no container

class Containers : public MuestrasTest {
protected:
    Tftomamuest* desk() { return show(new Tftomamuest(session())); }
    static void choose(Tftomamuest* d, int row, int code) {
        QComboBox* c = d->CBExamen[row];
        c->setCurrentIndex(c->findData(QString::number(code)));
        emit c->activated(c->currentIndex()); // as a pick by the user: into the record
    }
    static void tubes(Tftomamuest* d, int n) { d->CBNromues->setCurrentText(QString::number(n)); }
    void ejecutar(const QString& sql) {
        FbTransaction tx(dm.Zentavo);
        FbStatement st(tx, sql);
        st.execute();
        tx.commit();
    }
};
} // namespace

// Four exams over three containers: each picker names its tube, and the line under them counts
// the tubes in the order of draw; the words are what a screen reader announces.
TEST_F(Containers, TheDeskShowsEachTubeAndTheOrderOfDraw) {
    Tftomamuest* d = desk();
    EXPECT_TRUE(d->LOrdenExtraccion->isHidden()); // nothing picked yet
    tubes(d, 4);
    choose(d, 0, kHemograma);
    choose(d, 1, kPerfil);
    choose(d, 2, kProtrombina);
    choose(d, 3, kTsh);
    EXPECT_EQ(d->LTubo[0]->text(), QStringLiteral("Lila · EDTA K2"));
    EXPECT_EQ(d->LTubo[1]->text(), QStringLiteral("Rojo · Suero"));
    EXPECT_EQ(d->LTubo[2]->text(), QStringLiteral("Azul claro · Citrato"));
    EXPECT_EQ(d->Tubo[0]->accessibleName(), QStringLiteral("Tubo 1: Lila · EDTA K2"));
    const QString orden =
        QStringLiteral("Extraer en orden: 1 Azul claro (Citrato), 2 Rojo (Suero), 1 Lila (EDTA K2)");
    EXPECT_EQ(d->LOrdenExtraccion->text(), orden);
    EXPECT_EQ(d->LOrdenExtraccion->accessibleName(), orden);
    EXPECT_FALSE(d->LOrdenExtraccion->isHidden());
    EXPECT_EQ(d->Tubo[0]->findChild<QFrame*>()->palette().color(QPalette::Window),
              QColor(QStringLiteral("#9C6ADE")));

    // fewer tubes: the hidden rows' tubes leave the line; an exam without a container adds nothing
    tubes(d, 2);
    EXPECT_TRUE(d->Tubo[2]->isHidden());
    EXPECT_EQ(d->LOrdenExtraccion->text(),
              QStringLiteral("Extraer en orden: 1 Rojo (Suero), 1 Lila (EDTA K2)"));
    choose(d, 1, kVsg);
    EXPECT_TRUE(d->Tubo[1]->isHidden());
    EXPECT_EQ(d->LOrdenExtraccion->text(), QStringLiteral("Extraer en orden: 1 Lila (EDTA K2)"));

    // it never blocks a save, and the new record starts without tubes
    typeInto(d->DBEditNit, QStringLiteral("52345678"));
    ASSERT_TRUE(d->SBGrabarClick()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(printed.size(), 1);
    EXPECT_TRUE(d->LOrdenExtraccion->isHidden());
    EXPECT_TRUE(d->Tubo[0]->isHidden());
}

// A container taken out of use is as none: no tube at the desk, none on the label; the exam
// types still name it, marked.
TEST_F(Containers, AnInactiveContainerIsAsNone) {
    ejecutar(QStringLiteral("update contenedores set cont_activo = 'N' where cont_cod = 6"));
    Tftomamuest* d = desk();
    tubes(d, 2);
    choose(d, 0, kHemograma);
    choose(d, 1, kGlicemia);
    EXPECT_TRUE(d->Tubo[0]->isHidden());
    EXPECT_EQ(d->LOrdenExtraccion->text(), QStringLiteral("Extraer en orden: 1 Gris (Fluoruro)"));
    FilaRotulo hemograma, glicemia;
    hemograma.codexa = kHemograma;
    glicemia.codexa = kGlicemia;
    const auto rotulos = ServicioContenedores::con_contenedores({hemograma, glicemia},
                                                                ServicioContenedores(dm).por_examen(), false);
    EXPECT_EQ(rotulos.at(0).tubo, QString());
    EXPECT_EQ(rotulos.at(1).tubo, QStringLiteral("Gris · Fluoruro"));

    auto* tipos = show(new Tftipoexamen(session()));
    const GridColumn& columna = tipos->DBGrid1->columns().at(2);
    EXPECT_EQ(columna.title, QStringLiteral("Contenedor"));
    EXPECT_EQ(columna.shown(QStringLiteral("6")), QStringLiteral("Lila · EDTA K2 (inactivo)"));
    EXPECT_EQ(columna.shown(QStringLiteral("2")), QStringLiteral("Azul claro · Citrato"));
    EXPECT_EQ(columna.shown(QString()), QString()); // none
}

// The exam types' new column: a container picked from the list is stored; a code no container
// has is refused by the database and told, the screen staying open with the change.
TEST_F(Containers, TheExamTypesPickListIsSavedAndAnUnknownCodeRefused) {
    auto* tipos = show(new Tftipoexamen(session()));
    ClientDataSet* filas = tipos->filas;
    auto fila = [&](int codigo) {
        for (int r = 0; r < filas->recordCount(); ++r)
            if (filas->valueAt(r, filas->fieldIndex(QStringLiteral("TIEX_COD"))).toInt() == codigo)
                return r;
        return -1;
    };
    // VSG gets the EDTA tube through its cell's drop-down, as the user picks it
    DataGrid* grid = tipos->DBGrid1;
    QAbstractItemModel* m = grid->model();
    const QModelIndex celda = m->index(fila(kVsg), 2);
    grid->setFocus();
    grid->setCurrentIndex(celda);
    grid->edit(celda);
    auto* editor = grid->viewport()->findChild<QComboBox*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findText(QStringLiteral("Gris · Fluoruro")) >= 0, true);
    editor->setCurrentIndex(editor->findText(QStringLiteral("Lila · EDTA K2")));
    grid->itemDelegate()->setModelData(editor, m, celda);
    EXPECT_EQ(m->data(celda).toString(), QStringLiteral("Lila · EDTA K2"));
    EXPECT_EQ(m->data(celda, Qt::DecorationRole).value<QColor>(), QColor(QStringLiteral("#9C6ADE")));
    QTest::keyClick(grid, Qt::Key_F2);
    settle();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select cont_cod from tipo_examen where tiex_cod = 17")), QStringList{"6"});

    tipos = show(new Tftipoexamen(session()));
    filas = tipos->filas;
    filas->moveTo(fila(kGlicemia));
    filas->edit();
    filas->setValue(QStringLiteral("CONT_COD"), Value(99));
    filas->post();
    EXPECT_FALSE(tipos->SBGrabarClick());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("relación con otra tabla")))
        << dialogs.errors.first().toStdString();
    EXPECT_EQ(rows(QStringLiteral("select cont_cod from tipo_examen where tiex_cod = 2")), QStringList{"7"});
    tipos->SBCancelarClick();
}

// The containers' own table, opened from the exam types: a new one is in use and saved.
TEST_F(Containers, ANewContainerFromTheExamTypes) {
    pantallas::registrar(QStringLiteral("Fcontenedores"),
                         [](Origen owner) { (new Tfcontenedores(owner))->show(); });
    auto* tipos = show(new Tftipoexamen(session()));
    tipos->SBContenedores->click();
    settle();
    Tfcontenedores* c = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<Tfcontenedores*>(w))
            c = s;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Contenedores"));
    c->filas->append();
    for (const auto& [campo, valor] : std::vector<std::pair<QString, Value>>{
             {QStringLiteral("CONT_COD"), Value(20)},
             {QStringLiteral("CONT_NOM"), Value(QStringLiteral("Heparina con gel"))},
             {QStringLiteral("CONT_COLOR_NOM"), Value(QStringLiteral("Verde claro"))},
             {QStringLiteral("CONT_COLOR"), Value(QStringLiteral("#A5D6A7"))},
             {QStringLiteral("CONT_ORDEN"), Value(4)}})
        c->filas->setValue(campo, valor);
    EXPECT_TRUE(c->SBGrabarClick()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select cont_nom, cont_activo from contenedores where cont_cod = 20")),
              QStringList{QStringLiteral("Heparina con gel|S")});
}

namespace {
class ContainerLabels : public Containers {
protected:
    // The demo sample with three tubes (hemogram, fasting glucose, lipid profile), printed to a
    // PDF; the text of each page, in page order.
    QStringList paginas(const QString& nombre) {
        const QString muestra =
            rows(QStringLiteral("select toma_id from toma_muestra where toma_nromues = 3")).first();
        const QString pdf = dir.filePath(nombre);
        Tfimprmuestra::configurar_salida = [pdf](ReportSystem& s) {
            s.settings().destination = ReportSettings::Destination::File;
            s.settings().fileFormat = QStringLiteral("pdf");
            s.settings().outputFileName = pdf;
            return true;
        };
        auto* w = new Tfimprmuestra(session(), muestra.toLongLong());
        w->show();
        w->SBImprimirClick();
        settle();
        Tfimprmuestra::configurar_salida = nullptr;
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList out =
            QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        for (QString& page : out)
            page = page.simplified();
        return out;
    }
    static QStringList tubos(const QStringList& paginas) {
        QStringList t;
        for (const QString& p : paginas)
            for (const char* tubo : {"Lila · EDTA K2", "Gris · Fluoruro", "Rojo · Suero"})
                if (p.contains(QString::fromUtf8(tubo)))
                    t << QString::fromUtf8(tubo);
        return t;
    }
};
} // namespace

// "TUBO" on the demo format prints the container on each label; with the setting "SI" the
// labels come in the order of draw (serum, EDTA, fluoride) instead of the pickers' order.
TEST_F(ContainerLabels, EachLabelNamesItsTubeInPickerOrderOrInTheOrderOfDraw) {
    const QStringList enPicker = paginas(QStringLiteral("picker.pdf"));
    ASSERT_EQ(enPicker.size(), 3) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tubos(enPicker),
              (QStringList{QStringLiteral("Lila · EDTA K2"), QStringLiteral("Gris · Fluoruro"),
                           QStringLiteral("Rojo · Suero")}));
    EXPECT_TRUE(enPicker.first().contains(QStringLiteral("HEMOGRAMA"))) << enPicker.first().toStdString();

    ejecutar(QStringLiteral("update configuracion set conf_valor = 'SI' where conf_propiedad = "
                            "'ORDEN DE EXTRACCION EN ROTULOS'"));
    dm.cargue_configuracion();
    const QStringList enOrden = paginas(QStringLiteral("orden.pdf"));
    EXPECT_EQ(tubos(enOrden), (QStringList{QStringLiteral("Rojo · Suero"), QStringLiteral("Lila · EDTA K2"),
                                           QStringLiteral("Gris · Fluoruro")}));
    EXPECT_TRUE(enOrden.first().contains(QStringLiteral("PERFIL"))) << enOrden.first().toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(RotuloMuestra::nombres_datos().contains(QStringLiteral("TUBO"))); // offered by the editor
}
