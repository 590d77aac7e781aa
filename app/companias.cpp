/*
 * The company list screen. The constructor ties the dataset CCompanias to its provider over the
 * company table and gives each listed field its heading, with the logo hidden. It then builds the
 * grid and buttons, connects buttons and keys, and loads the user's companies along with whether
 * the user is an administrator. The grid's current row and the dataset's record follow each other,
 * and every reopen of the dataset restores the column widths and the selection. New and Consult
 * open a modal dialog and then reread the list. Select puts the chosen code into the session and
 * closes; Exit closes without connecting.
 */
#include "app/companias.h"

#include "app/ServicioCompanias.h"
#include "app/conscompania.h"
#include "app/nvacompania.h"
#include "app/principal.h"
#include "common/Registry.h"
#include "common/UserDialogs.h"
#include "data/DataSetModel.h"
#include "data/dm.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Initial size, also used to centre the window: in an available area of 1920x1040 at the origin, x
// = (1920-940)/2 = 490 and y = (1040-420)/2 = 310.
constexpr int kAncho = 940;
constexpr int kAlto = 420;

// One listed field, its heading and its pixel width; kColumnas serves defineField at construction
// and anchos after each reset.
struct Columna {
    const char* campo;
    const char* titulo;
    int ancho;
};
// Headings and widths of the list; the logo is not shown.
const Columna kColumnas[] = {{"COMP_COD", "Código", 60},      {"COM_NOMBRE", "Nombre", 180},
                             {"COMP_NIT", "NIT", 100},        {"COMP_DIR", "Dirección", 180},
                             {"COMP_TELS", "Teléfonos", 180}, {"COMP_ENCABEZADO", "Encabezado", 180}};
} // namespace

// The order matters: fields are defined before buildLayout puts the model over CCompanias, and the
// buttons must exist before openData enables them by the administrator right.
Tfcompanias::Tfcompanias(Session& session)
    : ScreenBase(session, false), PCompanias(QStringLiteral("PCompanias"), services().TCompania, this),
      CCompanias(QStringLiteral("CCompanias"), this) {
    setObjectName(QStringLiteral("fcompanias"));
    setWindowTitle(QStringLiteral("Compañías de trabajo"));

    CCompanias.setProvider(&PCompanias);
    for (const Columna& c : kColumnas)
        CCompanias.defineField(QString::fromLatin1(c.campo)).displayLabel = QString::fromUtf8(c.titulo);
    CCompanias.defineField(QStringLiteral("COMP_LOGO"), FieldType::Blob).visible = false;

    buildLayout();
    wireSignals();
    ready();
    openData();
}

void Tfcompanias::buildLayout() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(10, 10, 10, 10);
    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("Grid"));
    DCompanias = new DataSetModel(&CCompanias, this);
    Grid->setModel(DCompanias);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setAlternatingRowColors(true);
    Grid->verticalHeader()->setDefaultSectionSize(22);
    Grid->verticalHeader()->setFixedWidth(18);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->horizontalHeader()->setHighlightSections(false);
    raiz->addWidget(Grid, 1);

    auto* botones = new QHBoxLayout;
    SBNuevo = new QPushButton(QStringLiteral("F5: &Nueva"));
    SBNuevo->setObjectName(QStringLiteral("SBNuevo"));
    SBModificar = new QPushButton(QStringLiteral("F4:Consultar"));
    SBModificar->setObjectName(QStringLiteral("SBModificar"));
    SBBorrar = new QPushButton(QStringLiteral("ALT+F3: &Borrar"));
    SBBorrar->setObjectName(QStringLiteral("SBBorrar"));
    SBSelec = new QPushButton(QStringLiteral("F10:&Selecciona"));
    SBSelec->setObjectName(QStringLiteral("SBSelec"));
    SBSalir = new QPushButton(QStringLiteral("ESC: &Salir"));
    SBSalir->setObjectName(QStringLiteral("SBSalir"));
    for (QPushButton* b : {SBNuevo, SBModificar, SBBorrar, SBSelec, SBSalir}) {
        b->setMinimumSize(120, 32);
        // Buttons take focus only by Tab, so a click leaves the focus on the grid, where Enter and
        // the function keys are expected.
        b->setFocusPolicy(Qt::TabFocus);
        botones->addWidget(b);
    }
    // Index 3 lies after Nueva, Consultar and Borrar, so Selecciona and Salir sit at the right.
    botones->insertStretch(3);
    raiz->addLayout(botones);
}

void Tfcompanias::wireSignals() {
    connect(SBNuevo, &QPushButton::clicked, this, &Tfcompanias::SBNuevoClick);
    connect(SBModificar, &QPushButton::clicked, this, &Tfcompanias::SBModificarClick);
    connect(SBBorrar, &QPushButton::clicked, this, &Tfcompanias::SBBorrarClick);
    connect(SBSelec, &QPushButton::clicked, this, &Tfcompanias::SBSelecClick);
    connect(SBSalir, &QPushButton::clicked, this, &Tfcompanias::SBSalirClick);
    connect(Grid, &QTableView::doubleClicked, this, [this] { SBSelecClick(); });
    onKey(Qt::Key_F5, [this] { SBNuevoClick(); });
    onKey(Qt::Key_F4, [this] { SBModificarClick(); });
    // Alt+F3 deletes directly, while the Borrar button only explains this key.
    onKey(
        Qt::Key_F3, [this] { borra_compania(); }, Qt::AltModifier);
    onKey(Qt::Key_F10, [this] { SBSelecClick(); });
    onKey(Qt::Key_Return, [this] { SBSelecClick(); });
    onKey(Qt::Key_Escape, [this] { SBSalirClick(); });

    // The grid's current row is the dataset's current row.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                // The dataset moves only when the grid reaches a different row, so a row that is
                // already current is not moved to again.
                if (actual.isValid() && actual.row() != CCompanias.recNo())
                    CCompanias.moveTo(actual.row());
            });
    // A reset (as after refresca) rebuilds the columns, so the widths are set again and the
    // dataset's current row is selected once more.
    connect(DCompanias, &QAbstractItemModel::modelReset, this, [this] {
        anchos();
        if (CCompanias.recNo() >= 0)
            Grid->selectRow(CCompanias.recNo());
    });
}

void Tfcompanias::openData() {
    // Creation: the user's companies and the user's rights.
    services().protect([this] {
        const QString usuario = session().cod_usuario;
        ServicioCompanias::companias_del_usuario(CCompanias, usuario);
        CCompanias.open();
        usua_admin_ = ServicioCompanias(session().general()).es_administrador(usuario);
    });
    // Only the three administrator buttons depend on the right. If the statements fail before it
    // is read, usua_admin_ keeps its initial false.
    for (QPushButton* b : {SBNuevo, SBModificar, SBBorrar})
        b->setEnabled(usua_admin_);
    anchos();
    if (CCompanias.recNo() >= 0)
        Grid->selectRow(CCompanias.recNo());

    setMinimumSize(600, 300);
    resize(kAncho, kAlto);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - kAncho) / 2, a.y() + (a.height() - kAlto) / 2);
    }
    Grid->setFocus();
}

Tfcompanias::~Tfcompanias() = default;

// Each model column is matched to its field by name through fieldOf, so widths follow fields, not
// positions; a field absent from kColumnas keeps its default width.
void Tfcompanias::anchos() {
    for (int col = 0; col < DCompanias->columnCount(); ++col) {
        const QString campo = CCompanias.field(DCompanias->fieldOf(col)).name;
        for (const Columna& c : kColumnas)
            if (campo == QLatin1String(c.campo))
                Grid->setColumnWidth(col, c.ancho);
    }
}

// Empty when the dataset is closed or has no rows; the callers take empty as nothing selected.
QString Tfcompanias::codigo_actual() const {
    return CCompanias.active() && !CCompanias.isEmpty() ? CCompanias.text(QStringLiteral("COMP_COD"))
                                                        : QString();
}

void Tfcompanias::refresca() {
    services().protect([this] {
        CCompanias.close();
        CCompanias.open();
    });
}

// The dialog's scope ends before the reread, so it is gone by the time the list opens again.
void Tfcompanias::SBNuevoClick() {
    if (!usua_admin_)
        return;
    {
        Tfnvacompania nueva(session());
        nueva.execModal();
    }
    refresca();
}

void Tfcompanias::SBModificarClick() {
    // The record dialog reads session().cod_compania only when a main window exists, so without
    // one there is nothing to consult.
    if (!usua_admin_ || !session().has<TFprincipal>())
        return;
    session().cod_compania = codigo_actual();
    {
        Tfconscompania ficha(session());
        ficha.execModal();
    }
    refresca();
}

void Tfcompanias::SBBorrarClick() {
    UserDialogs::current().information(
        QStringLiteral("Para eliminar completamente la compañía presione ALT + F3"));
}

void Tfcompanias::borra_compania() {
    if (!usua_admin_)
        return;
    const QString codigo = codigo_actual();
    if (codigo.isEmpty())
        return; // nothing selected
    UserDialogs& dialogos = UserDialogs::current();
    // Declining here leaves everything untouched.
    if (!dialogos.confirm(QStringLiteral("Esta seguro de borrar el registro de la compañía ") + codigo +
                          QStringLiteral(".Después de eliminada no podrá volver a ingresar a ella.")))
        return;
    // This second answer governs only the folder; declining it still deletes the company's rows
    // below.
    if (dialogos.confirm(QStringLiteral("Desea eliminar la carpeta con todos los datos de la compañía ") +
                         codigo + QLatin1Char('?'))) {
        // Only a folder directly under datos is ever touched.
        const QString datos = ::diraplicacion() + QStringLiteral("/datos/");
        // The code names a folder, so anything that could leave datos is refused: "../x" holds a
        // slash and " .." trims to "..". Either way only the rows are deleted.
        const bool nombreSeguro = !codigo.trimmed().isEmpty() && !codigo.contains(QLatin1Char('/')) &&
                                  !codigo.contains(QLatin1Char('\\')) &&
                                  codigo.trimmed() != QStringLiteral(".") &&
                                  codigo.trimmed() != QStringLiteral("..");
        // The folder goes only once the database file has been removed, and rmdir removes only an
        // empty folder, so any other files keep it in place.
        if (nombreSeguro && QFile::remove(datos + codigo + QStringLiteral("/zentavo.fdb")))
            QDir().rmdir(datos + codigo);
    }
    services().protect([&] {
        // Links and company go together: a failure leaves both in place.
        ServicioCompanias(session().general()).borrar_compania(codigo);
    });
    // Rereading resets the model, so the deleted company leaves the grid.
    refresca();
}

// With no row, the code and the name shown are both empty. conectar_compania tells the main window
// to connect once this screen closes.
void Tfcompanias::SBSelecClick() {
    if (!session().has<TFprincipal>())
        return;
    session().cod_compania = codigo_actual();
    TFprincipal& principal = TFprincipal::de(session());
    principal.NomCia->setText(CCompanias.active() && !CCompanias.isEmpty()
                                  ? CCompanias.text(QStringLiteral("COM_NOMBRE"))
                                  : QString());
    principal.conectar_compania = true;
    closeScreen();
}

void Tfcompanias::SBSalirClick() {
    // With no main window there is no flag to clear and no program to end; the screen just closes.
    if (!session().has<TFprincipal>()) {
        closeScreen();
        return;
    }
    TFprincipal& principal = TFprincipal::de(session());
    principal.conectar_compania = false;
    closeScreen();
    // Leaving with no company ever chosen ends the program, since there is nothing to work in.
    if (session().cod_compania.isEmpty())
        principal.terminar();
}
