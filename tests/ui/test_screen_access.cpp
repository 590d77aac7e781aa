// Every screen as a screen reader and the keyboard meet it, read through Qt's
// own accessibility interface: each editor that can take the focus is
// announced by a name, the label that stands beside an editor is that name
// and its mnemonic reaches it, grid columns are announced by their titles,
// and the screen opens with the focus where its users start typing.
#include "agenda/dmcrm.h"
#include "common/ScriptedDialogs.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "patients/dmter.h"
#include "patients/registro_busqueda.h"
#include "patients/registro_ficha.h"
#include "samples/dmips.h"
#include "samples/registro_muestras.h"
#include "tests/support/TestDatabases.h"
#include "ui/MdiHost.h"
#include "ui/Pantallas.h"
#include "ui/ScreenBase.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

class Host : public QMainWindow, public MdiHost {
public:
    Host() {
        setCentralWidget(area = new QMdiArea);
        resize(1100, 800);
        show();
        MdiHost::setInstance(this);
    }
    ~Host() override { MdiHost::setInstance(nullptr); }
    QMdiArea* mdiArea() const override { return area; }
    QSize clientSize() const override { return area->viewport()->size(); }
    int childCount() const override { return int(area->subWindowList().size()); }
    QMdiArea* area;
};

struct Entorno {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Host host;
    Tfdm dm;
    Tfdmcrm crm;
    Tfdmter ter;
    TFdmips ips;
    Tfdmcnt cnt;
};

// ---------------------------------------------------------------------------
// The screens. Every screen registered in ui/Pantallas has one line here: the
// name it is registered under, the object that has the focus when it opens
// (the field its users start in, or else its first editor), and what its
// opener hands over before opening it. A new screen is covered by adding its
// line; a registered screen without a line fails the first test below.
// ---------------------------------------------------------------------------
struct Pantalla {
    const char* nombre;
    const char* foco;
    std::function<void(Entorno&)> antes = nullptr;
};

const Pantalla kPantallas[] = {
    {"Ftomamuest", "DBEditNit"},
    {"Ftipoexamen", "DBGrid"},
    {"Fbuscmuestra", "DBGrid"},
    {"Fimprmuestra", "EFijo",
     [](Entorno& e) { e.ips.id_muestra = e.dm.valor(QStringLiteral("select max(toma_id) from toma_muestra")).toString(); }},
    {"Fmodformato", "EDocumento",
     [](Entorno& e) {
         e.dm.tipo_formato = QStringLiteral("99");
         e.dm.prefijo_formato = QStringLiteral("0000");
     }},
    {"FMoverforma", "EPosiciones"},
    {"Ftercerostm", "DBGridEh1", [](Entorno& e) { e.dm.solo_consulta = true; }},
    {"Fciudades", "DBGrid1"},
    {"Fpaises", "DBGrid1"},
    {"Fnvotercerotm", "DBEditNit"},
    {"Fmodtercerotm", "DBEditNom", [](Entorno& e) { e.ter.nit_modificar = QStringLiteral("900123456"); }},
};

// ---------------------------------------------------------------------------

QString nombreAccesible(QWidget* w) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

// What the user types into or picks from, as a screen reader sees it.
bool esEditor(QWidget* w) {
    if (qobject_cast<QLineEdit*>(w))
        return !qobject_cast<QComboBox*>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget());
    return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
}

QString sinMnemonico(QString texto) {
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return texto;
}

// The label a sighted user reads as the editor's, found on the screen as
// drawn: the nearest thing to the editor's left on its line, or, when nothing
// stands there, the nearest thing right above its left edge, if that is a
// label.
QLabel* etiquetaAlLado(QWidget* pantalla, QWidget* editor, const QList<QWidget*>& visibles) {
    const auto rect = [pantalla](QWidget* w) { return QRect(w->mapTo(pantalla, QPoint(0, 0)), w->size()); };
    const QRect e = rect(editor);
    QWidget* izquierda = nullptr;
    int distancia = 41;
    for (QWidget* w : visibles) {
        const QRect r = rect(w);
        if (w == editor || w->isAncestorOf(editor) || editor->isAncestorOf(w) || r.right() >= e.left())
            continue;
        const int medio = r.center().y();
        if (medio < e.top() || medio > e.bottom())
            continue;
        if (e.left() - r.right() < distancia) {
            distancia = e.left() - r.right();
            izquierda = w;
        }
    }
    if (izquierda)
        return qobject_cast<QLabel*>(izquierda);
    QWidget* arriba = nullptr;
    distancia = 13;
    for (QWidget* w : visibles) {
        const QRect r = rect(w);
        if (w == editor || w->isAncestorOf(editor) || editor->isAncestorOf(w) || r.bottom() >= e.top())
            continue;
        if (std::abs(r.left() - e.left()) > 12)
            continue;
        if (e.top() - r.bottom() < distancia) {
            distancia = e.top() - r.bottom();
            arriba = w;
        }
    }
    return qobject_cast<QLabel*>(arriba);
}

class ScreenAccess : public ::testing::TestWithParam<Pantalla> {
protected:
    void SetUp() override {
        pantallas::olvidar_todas();
        registrar_busqueda_pacientes();
        registrar_ficha_pacientes();
        registrar_pantallas_muestras();
        e.dm.diraplicacion = [this] { return e.dir.path(); };
        e.dm.cod_usuario = QStringLiteral("RECEPCION");
        e.dm.Zentavo.setParam(QStringLiteral("Database"), TestDatabases::freshCompany(e.dir));
        e.dm.Zentavo.setParam(QStringLiteral("User_Name"), e.dm.cod_usuario);
        e.dm.Zentavo.open();
        e.dm.cargue_configuracion();
    }
    void TearDown() override {
        for (QMdiSubWindow* w : e.host.area->subWindowList())
            w->close();
        while (QWidget* m = QApplication::activeModalWidget())
            m->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pantallas::olvidar_todas();
    }

    // Opens the screen by name, runs `revisar` on it once it is up (inside its
    // own event loop when it is modal), then closes it.
    void conPantalla(const Pantalla& p, const std::function<void(ScreenBase*)>& revisar) {
        QList<QPointer<ScreenBase>> antes;
        for (ScreenBase* s : e.host.findChildren<ScreenBase*>())
            antes << s;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ScreenBase*>(w))
                antes << s;
        bool revisada = false;
        QElapsedTimer reloj;
        reloj.start();
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            ScreenBase* nueva = nullptr;
            QList<QWidget*> candidatas = QApplication::topLevelWidgets();
            for (ScreenBase* s : e.host.findChildren<ScreenBase*>())
                candidatas << s;
            for (QWidget* w : candidatas)
                if (auto* s = qobject_cast<ScreenBase*>(w); s && s->isVisible() && !antes.contains(s))
                    nueva = s;
            if (!nueva && reloj.elapsed() < 10000)
                return;
            timer->stop();
            timer->deleteLater();
            revisada = true;
            if (!nueva) {
                ADD_FAILURE() << "no se abrió";
                return;
            }
            QWidget* ventana = nueva->subWindow() ? static_cast<QWidget*>(nueva->subWindow()) : nueva;
            EXPECT_TRUE(QTest::qWaitForWindowActive(nueva->window()));
            QApplication::processEvents();
            (void)ventana;
            revisar(nueva);
            nueva->closeScreen();
        });
        timer->start();
        if (p.antes)
            p.antes(e);
        EXPECT_TRUE(pantallas::abrir(QString::fromLatin1(p.nombre)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return revisada; }, 15000));
        QApplication::processEvents();
    }

    Entorno e;
};

} // namespace

TEST(ScreenAccessTable, EveryRegisteredScreenHasALine) {
    pantallas::olvidar_todas();
    registrar_busqueda_pacientes();
    registrar_ficha_pacientes();
    registrar_pantallas_muestras();
    QStringList conLinea;
    for (const Pantalla& p : kPantallas)
        conLinea << QString::fromLatin1(p.nombre);
    conLinea.sort();
    EXPECT_EQ(pantallas::registradas(), conLinea);
    pantallas::olvidar_todas();
}

TEST_P(ScreenAccess, EditorsAnnouncedByTheirLabelsAndFocusOnTheFirstField) {
    const Pantalla& p = GetParam();
    conPantalla(p, [&](ScreenBase* pantalla) {
        // the field its users start in
        QWidget* foco = QApplication::focusWidget();
        EXPECT_TRUE(foco && pantalla->isAncestorOf(foco)) << "el foco no está en la pantalla";
        if (foco && qobject_cast<QComboBox*>(foco->parentWidget()))
            foco = foco->parentWidget();
        EXPECT_EQ(foco ? foco->objectName() : QString(), QString::fromLatin1(p.foco));

        QList<QWidget*> visibles;
        for (QWidget* w : pantalla->findChildren<QWidget*>())
            if (w->isVisible() && w->window() == pantalla->window() && (qobject_cast<QLabel*>(w) || esEditor(w) ||
                                                                         w->focusPolicy() != Qt::NoFocus))
                visibles << w;
        int editores = 0;
        for (QWidget* w : visibles) {
            if (!esEditor(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled())
                continue;
            ++editores;
            const QString nombre = nombreAccesible(w);
            SCOPED_TRACE(w->objectName().toStdString() + " (" + w->metaObject()->className() + ")");
            EXPECT_FALSE(nombre.trimmed().isEmpty());
            if (QLabel* etiqueta = etiquetaAlLado(pantalla, w, visibles)) {
                EXPECT_EQ(nombre, sinMnemonico(etiqueta->text()));
                EXPECT_EQ(etiqueta->buddy(), w); // its mnemonic reaches the editor
            }
            // a grid announces each column by its title
            if (auto* vista = qobject_cast<QAbstractItemView*>(w); vista && vista->model()) {
                QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
                QAccessibleTableInterface* tabla = i ? i->tableInterface() : nullptr;
                if (!tabla)
                    continue;
                auto* cabecera = qobject_cast<QTableView*>(vista) ? qobject_cast<QTableView*>(vista)->horizontalHeader()
                                                                    : nullptr;
                for (int c = 0; c < vista->model()->columnCount(); ++c) {
                    if (cabecera && cabecera->isSectionHidden(c))
                        continue;
                    EXPECT_EQ(tabla->columnDescription(c), vista->model()->headerData(c, Qt::Horizontal).toString());
                    EXPECT_FALSE(tabla->columnDescription(c).trimmed().isEmpty()) << "columna " << c;
                }
            }
        }
        EXPECT_GT(editores, 0);
    });
}

namespace {
std::string nombreDePrueba(const ::testing::TestParamInfo<Pantalla>& linea) { return linea.param.nombre; }
} // namespace

INSTANTIATE_TEST_SUITE_P(Pantallas, ScreenAccess, ::testing::ValuesIn(kPantallas), nombreDePrueba);
