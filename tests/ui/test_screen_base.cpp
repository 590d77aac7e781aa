// The conventions every screen shares: Enter moves on, function keys only
// without modifiers, cascaded placement, owned screens closing with their
// owner, pending records cancelled on close, labels announcing their editors
// and the focus starting in the first field; the screen registry.
#include "data/HandOver.h"
#include "data/dm.h"
#include "tests/support/TestMdiHost.h"
#include "ui/Pantallas.h"
#include "ui/ScreenBase.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
class Form : public ScreenBase {
public:
    explicit Form(Origen owner) : ScreenBase(owner, false) {
        auto* l = new QVBoxLayout(this);
        l->addWidget(first = new QLineEdit);
        l->addWidget(second = new QLineEdit);
        l->addWidget(check = new QCheckBox(QStringLiteral("Activo")));
        l->addWidget(notes = new QPlainTextEdit);
        l->addWidget(button = new QPushButton(QStringLiteral("F2: Grabar")));
        onKey(Qt::Key_F2, [this] { ++saves; });
        onKey(Qt::Key_Escape, [this] { closeScreen(); });
        ready();
    }
    QLineEdit *first, *second;
    QCheckBox* check;
    QPlainTextEdit* notes;
    QPushButton* button;
    int saves = 0;
};
} // namespace

TEST(ScreenBase, KeysFollowTheCommonRules) {
    Tfdm dm;
    TestMdiHost host;
    auto* f = new Form(dm.session);
    f->placeCascaded(8, 6);
    f->showAsChild();
    QApplication::processEvents();
    f->first->setFocus();
    QTest::keyClick(f->first, Qt::Key_Return);
    EXPECT_TRUE(f->second->hasFocus());
    QTest::keyClick(f->second, Qt::Key_Return);
    EXPECT_TRUE(f->check->hasFocus());
    QTest::keyClick(f->check, Qt::Key_Return); // on past a check box too, which keeps its state
    EXPECT_FALSE(f->check->isChecked());
    EXPECT_TRUE(f->notes->hasFocus());
    QTest::keyClick(f->notes, Qt::Key_Return); // never a new line, never a submit
    EXPECT_TRUE(f->notes->toPlainText().isEmpty());
    EXPECT_TRUE(f->button->hasFocus());
    QTest::keyClick(f->first, Qt::Key_F2, Qt::ControlModifier);
    QTest::keyClick(f->first, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(f->saves, 0);
    QTest::keyClick(f->first, Qt::Key_F2);
    EXPECT_EQ(f->saves, 1);
    QTest::keyClick(f->first, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(host.mdiArea()->subWindowList().isEmpty());
}

namespace {
// A screen with a key filter of its own, which looks at a member.
class Filtro : public ScreenBase {
public:
    explicit Filtro(Session& sesion) : ScreenBase(sesion, false) {
        auto* l = new QVBoxLayout(this);
        l->addWidget(campo = new QLineEdit);
        // a key on its way while the screen is still being built
        QKeyEvent temprana(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(campo, &temprana);
        antesDeEstarLista = vistas;
        ready();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            ++vistas;
        return ScreenBase::eventFilter(watched, event);
    }
    QLineEdit* campo = nullptr;
    int vistas = 0;
    int antesDeEstarLista = -1;
};
} // namespace

// A screen takes the program's keys once it is built, not while its
// constructor is still making its widgets.
TEST(ScreenBase, KeysReachAScreenOnlyOnceItIsBuilt) {
    Tfdm dm;
    TestMdiHost host;
    auto* f = new Filtro(dm.session);
    EXPECT_EQ(f->antesDeEstarLista, 0);
    f->showAsChild();
    QApplication::processEvents();
    f->campo->setFocus();
    QTest::keyClick(f->campo, Qt::Key_B);
    EXPECT_GE(f->vistas, 1);
    f->closeScreen();
}

TEST(ScreenBase, CascadedWindowsStepDownAndShrink) {
    Tfdm dm;
    TestMdiHost host;
    auto* a = new Form(dm.session);
    a->placeCascaded(8, 6);
    a->showAsChild();
    auto* b = new Form(dm.session);
    b->placeCascaded(8, 6);
    b->showAsChild();
    const QSize c = host.clientSize();
    EXPECT_EQ(b->subWindow()->geometry(), QRect(6, 8, c.width() - 6 - 130, c.height() - 8 - 120));
    EXPECT_EQ(a->subWindow()->geometry(), QRect(0, 0, c.width() - 130, c.height() - 120));
    host.mdiArea()->closeAllSubWindows();
}

TEST(ScreenBase, OwnedScreensCloseWithTheirOwner) {
    Tfdm dm;
    TestMdiHost host;
    auto* owner = new Form(dm.session);
    owner->showAsChild();
    QPointer<Form> child = new Form(owner);
    child->showAsChild();
    EXPECT_EQ(host.childCount(), 2);
    owner->closeScreen();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(host.childCount(), 0);
}

TEST(ScreenRegistry, OpensRegisteredScreensAndFailsLoudlyOnOthers) {
    Tfdm dm;
    pantallas::olvidar_todas();
    QStringList opened;
    pantallas::registrar(QStringLiteral("Funo"), [&](Origen) { opened << QStringLiteral("Funo"); });
    EXPECT_TRUE(pantallas::abrir(QStringLiteral("Funo"), dm.session));
    EXPECT_EQ(opened, QStringList{QStringLiteral("Funo")});
    try {
        pantallas::abrir(QStringLiteral("Fbusccompromhc"), dm.session);
        ADD_FAILURE() << "an unregistered screen opened";
    } catch (const pantallas::PantallaDesconocida& e) {
        EXPECT_EQ(e.name(), QStringLiteral("Fbusccompromhc"));
        EXPECT_NE(QString::fromStdString(e.what()).indexOf(QStringLiteral("Fbusccompromhc")), -1);
    }
    EXPECT_EQ(opened.size(), 1);
    pantallas::olvidar_todas();
}

TEST(HandOver, TakeReadsAndClears) {
    HandOver h;
    h.nit_pendiente = QStringLiteral("800123");
    EXPECT_EQ(h.nit_pendiente.value(), QStringLiteral("800123")); // value() keeps it
    EXPECT_EQ(h.nit_pendiente.take(), QStringLiteral("800123"));
    EXPECT_TRUE(h.nit_pendiente.value().isEmpty());
}

// A screen reads its payload as the type it declares: nothing passed gives
// the default (opened by name alone); another type is the opener's mistake
// and is refused, so a number passed as an int cannot open record 0.
TEST(Pantallas, APayloadIsReadAsItsOwnTypeOnly) {
    EXPECT_EQ(pantallas::dato<qint64>(pantallas::Datos(qint64(41))), 41);
    EXPECT_EQ(pantallas::dato<qint64>(pantallas::Datos()), 0);
    EXPECT_TRUE(pantallas::dato<QString>(pantallas::Datos()).isEmpty());
    EXPECT_THROW(pantallas::dato<qint64>(pantallas::Datos(41)), std::logic_error);
    EXPECT_THROW(pantallas::dato<QString>(pantallas::Datos("900321")), std::logic_error);
}

namespace {
// The shapes screens lay their fields out in, each label beside its editor.
class Ficha : public ScreenBase {
public:
    Ficha(Session& sesion, bool focoPropio) : ScreenBase(sesion, false) {
        setWindowTitle(QStringLiteral("Ficha"));
        auto* raiz = new QVBoxLayout(this);
        auto* grupo = new QGroupBox(QStringLiteral("Paciente"));
        auto* rejilla = new QGridLayout(grupo);
        rejilla->addWidget(new QLabel(QStringLiteral("&Identificación:")), 0, 0);
        auto* fila = new QHBoxLayout; // the field with its search button
        fila->addWidget(nit = new QLineEdit);
        fila->addWidget(new QToolButton);
        rejilla->addLayout(fila, 0, 1);
        rejilla->addWidget(new QLabel(QStringLiteral("Ciudad:")), 1, 0);
        rejilla->addWidget(ciudad = new QComboBox, 1, 1);
        rejilla->addWidget(pais = new QComboBox, 1, 2); // no label of its own
        pais->setAccessibleName(QStringLiteral("País"));
        raiz->addWidget(grupo);
        auto* formulario = new QFormLayout;
        formulario->addRow(QStringLiteral("&Fecha:"), fecha = new QDateEdit);
        raiz->addLayout(formulario);
        raiz->addWidget(new QLabel(QStringLiteral("Observación:"))); // above its box
        raiz->addWidget(obs = new QPlainTextEdit);
        auto* otra = new QLabel(QStringLiteral("Tubos:")); // paired by the screen itself
        raiz->addWidget(otra);
        raiz->addWidget(new QLabel(QStringLiteral("Nota")));
        raiz->addWidget(tubos = new QSpinBox);
        otra->setBuddy(tubos);
        raiz->addWidget(lista = new QTableView);
        lista->setModel(new QStandardItemModel(2, 2, lista));
        auto* otros = new QGroupBox(QStringLiteral(" Otros datos "));
        sexo = new QGroupBox(QStringLiteral("&Sexo")); // a group inside a group
        auto* opciones = new QHBoxLayout(sexo);
        opciones->addWidget(new QRadioButton(QStringLiteral("Femenino")));
        opciones->addWidget(new QRadioButton(QStringLiteral("Masculino")));
        (new QVBoxLayout(otros))->addWidget(sexo);
        raiz->addWidget(otros);
        if (focoPropio)
            fecha->setFocus();
        ready();
    }
    QLineEdit* nit;
    QComboBox *ciudad, *pais;
    QGroupBox* sexo;
    QDateEdit* fecha;
    QPlainTextEdit* obs;
    QSpinBox* tubos;
    QTableView* lista;
};

QString nombre(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); }
} // namespace

TEST(ScreenBase, LabelsAnnounceTheirEditorsAndFocusStartsInTheFirst) {
    Tfdm dm;
    TestMdiHost host;
    auto* f = new Ficha(dm.session, false);
    f->showAsChild();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QApplication::processEvents();
    const std::pair<QWidget*, QString> nombres[] = {
        {f->nit, QStringLiteral("Identificación:")}, // not the group's title
        {f->ciudad, QStringLiteral("Ciudad:")},      // nor the item it shows
        {f->pais, QStringLiteral("País")},
        {f->fecha, QStringLiteral("Fecha:")},
        {f->obs, QStringLiteral("Observación:")},
        {f->tubos, QStringLiteral("Tubos:")}, // the screen's own choice stays
        {f->lista, QStringLiteral("Ficha")},  // a grid without label: the window's title
        {f->sexo, QStringLiteral("Sexo")},    // a group in a group: its own title
    };
    for (const auto& [editor, esperado] : nombres)
        EXPECT_EQ(nombre(editor), esperado) << editor->metaObject()->className();
    // the parts that take the focus in an editor's place are announced by its name
    EXPECT_EQ(nombre(f->tubos->findChild<QLineEdit*>()), QStringLiteral("Tubos:"));
    EXPECT_EQ(nombre(f->obs->viewport()), QStringLiteral("Observación:"));
    // a picker's item is the text a screen reader reads, and it hears it change
    f->ciudad->addItems({QStringLiteral("BOGOTA"), QStringLiteral("MEDELLIN")});
    f->ciudad->setCurrentIndex(1);
    QAccessibleTextInterface* texto = QAccessible::queryAccessibleInterface(f->ciudad)->textInterface();
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->text(0, texto->characterCount()), QStringLiteral("MEDELLIN"));
    EXPECT_EQ(nombre(f->ciudad), QStringLiteral("Ciudad:"));
    EXPECT_TRUE(f->nit->hasFocus()); // nothing chosen: the first editor

    // a label's mnemonic reaches its editor
    QTest::keyClick(f->obs, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(f->fecha->hasFocus());
    QTest::keyClick(f->fecha, Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(f->nit->hasFocus());

    // a date is one stop in the tab order, both ways
    f->fecha->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(f->obs->hasFocus());
    f->fecha->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(f->pais->hasFocus());
    f->closeScreen();

    // a screen shown on its own as a modal window is a dialog
    auto* dialogo = new Ficha(dm.session, false);
    dialogo->setWindowFlag(Qt::Dialog, true);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialogo)->role(), QAccessible::Dialog);
    EXPECT_NE(QAccessible::queryAccessibleInterface(f)->role(),
              QAccessible::Dialog); // a window inside the main one
    delete dialogo;

    // a screen that chose where to start keeps its choice
    auto* g = new Ficha(dm.session, true);
    g->showAsChild();
    QApplication::processEvents();
    EXPECT_TRUE(g->fecha->hasFocus());
    g->closeScreen();
}
