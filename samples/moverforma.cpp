/*
 * A window that runs one of eight move or scale actions on every element of a format through
 * ServicioFormato. The constructor builds the option group and the three number editors, wires
 * keys and buttons, sizes and places the window, and gives focus to the first editor. The checked
 * radio button's id is an index into kOpciones: it gives the letter accion() sends, and
 * RGOpcionesClick uses it to tell a move from a scaling. SBGrabarClick converts the editors' texts
 * and calls mover_formato inside services().protect, and closes the window only when that whole
 * block ran.
 */
#include "samples/moverforma.h"

#include "data/Value.h"
#include "data/dm.h"
#include "samples/ServicioFormato.h"
#include "ui/FormLayout.h"
#include "ui/MdiHost.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Pairs the label shown on a radio button with the letter sent for it; its index in kOpciones is
// also the button's id in the group.
struct Opcion {
    const char* texto;
    char letra;
};
// the four moves first, then the four scalings
constexpr Opcion kOpciones[8] = {{"Mover a la derecha", 'R'},
                                 {"Mover a la izquierda", 'L'},
                                 {"Mover hacia arriba", 'U'},
                                 {"Mover hacia abajo", 'D'},
                                 {"Reducir verticalmente a la mitad", 'M'},
                                 {"Reducir horizontalmente a la mitad", 'Y'},
                                 {"Expandir verticalmente al doble", 'C'},
                                 {"Expandir horizontalmente al doble", 'X'}};

// An editor's whole number, or the default when it is empty.
int entero(const QLineEdit* e, int porDefecto) {
    // Trimmed first, so an editor holding only spaces counts as empty and takes the default.
    const QString t = e->text().trimmed();
    return t.isEmpty() ? porDefecto : int(Value(t).toInt());
}
} // namespace

TFmoverforma::TFmoverforma(Origen owner, const FormatoElegido& formato)
    : ScreenBase(owner), formato_(formato) {
    setObjectName(QStringLiteral("Fmoverforma"));
    setWindowTitle(QStringLiteral("Mover Formato"));

    buildLayout();
    wireSignals();
    resize(kAncho, kAlto);
    if (MdiHost* host = MdiHost::instance()) {
        // near the bottom right of the main window, never above or left of it
        const QSize c = host->clientSize();
        // For a client area of 1000 x 700 the window goes to (200, 100); any side smaller than 800
        // x 600 clamps that coordinate to 0.
        move(std::max(0, c.width() - 800), std::max(0, c.height() - 600));
    }
    ready();
    EPosiciones->setFocus();
}

void TFmoverforma::buildLayout() {
    auto* main = new QVBoxLayout(this);
    auto* cuerpo = new QHBoxLayout;
    RGOpciones = new QGroupBox(QStringLiteral("Opciones"));
    auto* ol = new QVBoxLayout(RGOpciones);
    ol->setSpacing(1);
    opciones = new QButtonGroup(this);
    // Ids 0 to 7 match the kOpciones indices, which accion() and RGOpcionesClick depend on.
    for (int i = 0; i < 8; ++i) {
        RBOpcion[i] = new QRadioButton(QString::fromUtf8(kOpciones[i].texto));
        opciones->addButton(RBOpcion[i], i);
        ol->addWidget(RBOpcion[i]);
    }
    // The first move is checked from the start, so a fresh window sends 'R' without any click.
    RBOpcion[0]->setChecked(true);
    cuerpo->addWidget(RGOpciones);

    auto* editores = new QGridLayout;
    EPosiciones = form::line(QStringLiteral("EPosiciones"));
    EDesde = form::line(QStringLiteral("EDesde"));
    EHasta = form::line(QStringLiteral("EHasta"));
    const std::pair<const char*, QLineEdit*> filas[] = {
        {"Numero de posiciones:", EPosiciones}, {"Empezando en:", EDesde}, {"Terminando en:", EHasta}};
    int fila = 0;
    for (const auto& [texto, e] : filas) {
        e->setMaximumWidth(80);
        form::field(editores, fila++, 0, QString::fromUtf8(texto), e);
    }
    // A stretch on the row after the last field keeps the three fields at the top of the grid.
    editores->setRowStretch(fila, 1);
    cuerpo->addLayout(editores);
    main->addLayout(cuerpo, 1);

    SBGrabar = form::command(QStringLiteral("F2: Grabar"));
    SBCancelar = form::command(QStringLiteral("Esc:Cancelar"));
    main->addLayout(form::commands({SBGrabar, SBCancelar}));
    form::tabOrder({EPosiciones, EDesde, EHasta});
}

void TFmoverforma::wireSignals() {
    onKey(Qt::Key_F2, [this] { SBGrabarClick(); });
    onKey(Qt::Key_Escape, [this] { SBCancelarClick(); });
    connect(SBGrabar, &QPushButton::clicked, this, [this] { SBGrabarClick(); });
    connect(SBCancelar, &QPushButton::clicked, this, [this] { SBCancelarClick(); });
    // idClicked passes the button id, which is the kOpciones index of the clicked option.
    connect(opciones, &QButtonGroup::idClicked, this, &TFmoverforma::RGOpcionesClick);
}

TFmoverforma::~TFmoverforma() = default;

QChar TFmoverforma::accion() const {
    // checkedId() is -1 when no button is checked; the clamp then falls back to option 0 and its
    // 'R'.
    const int i = std::max(0, opciones->checkedId());
    return QLatin1Char(kOpciones[i].letra);
}

void TFmoverforma::RGOpcionesClick(int opcion) {
    // Ids 0 to 3 are the moves. For example, id 5 ('Y') clears the positions and disables all
    // three editors.
    const bool mover = opcion < 4;
    if (!mover)
        EPosiciones->clear(); // a scaling has no number of positions
    // For a scaling, EDesde and EHasta keep their text while disabled, and SBGrabarClick still
    // reads them.
    for (QLineEdit* e : {EPosiciones, EDesde, EHasta})
        e->setEnabled(mover);
}

bool TFmoverforma::SBGrabarClick() {
    const bool hecho = services().protect([this] {
        // every text is converted before anything runs: a bad one stops it all
        const int posiciones = entero(EPosiciones, 0);
        const int desde = entero(EDesde, 0);
        // An empty end field becomes 2000, so with both range fields empty the range runs from 0
        // to 2000.
        const int hasta = entero(EHasta, 2000);
        // The format's type is converted inside the same protected block, so a bad type also stops
        // the call.
        const int tipo = int(Value(formato_.tipo).toInt());
        ServicioFormato(services()).mover_formato(tipo, formato_.prefijo, posiciones, desde, hasta, accion());
    });
    // On failure the window stays open with the user's input, so it can be corrected and tried
    // again.
    if (!hecho)
        return false;
    closeScreen();
    return true;
}

void TFmoverforma::SBCancelarClick() { closeScreen(); }
