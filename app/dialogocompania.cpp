/*
 * Builds the company dialog that the company screens share. buildLayout places a Tffichacompania
 * above a row of command buttons, and wireSignals ties those buttons and the F2 and Escape keys to
 * the save and exit handlers. openData binds the fields to CCompania through PCompania, runs the
 * subclass's opening step and then fixes and centres the window. wireSignals and openData use
 * widgets that buildLayout creates, so both must come after it.
 */
#include "app/dialogocompania.h"

#include "app/fichacompania.h"
#include "data/dm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kAncho = 560;
constexpr int kAlto = 340;
} // namespace

// The provider reads from services().TCompania; the dataset is attached to it only later, in
// openData.
Tfdialogocompania::Tfdialogocompania(Origen owner, const QString& name, const QString& caption)
    : ScreenBase(owner, false), PCompania(QStringLiteral("PCompania"), services().TCompania, this),
      CCompania(QStringLiteral("CCompania"), this) {
    setObjectName(name);
    setWindowTitle(caption);
}

Tfdialogocompania::~Tfdialogocompania() = default;

void Tfdialogocompania::buildLayout(QPushButton* izquierda) {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(16, 16, 16, 12);
    Ficha = new Tffichacompania;
    raiz->addWidget(Ficha);
    raiz->addStretch();
    auto* botones = new QHBoxLayout;
    if (izquierda)
        botones->addWidget(izquierda);
    botones->addStretch();
    SBGrabar = new QPushButton(QStringLiteral("F2: &Grabar"));
    SBGrabar->setObjectName(QStringLiteral("SBGrabar"));
    SBSalir = new QPushButton(QStringLiteral("ESC: &Salir"));
    SBSalir->setObjectName(QStringLiteral("SBSalir"));
    // A null left button is skipped, so the same loop serves screens with or without one.
    for (QPushButton* b : {izquierda, SBGrabar, SBSalir}) {
        if (!b)
            continue;
        b->setMinimumSize(110, 30);
        b->setFocusPolicy(Qt::TabFocus);
    }
    botones->addWidget(SBGrabar);
    botones->addWidget(SBSalir);
    raiz->addLayout(botones);
}

void Tfdialogocompania::wireSignals() {
    connect(SBGrabar, &QPushButton::clicked, this, [this] { SBGrabarClick(); });
    connect(SBSalir, &QPushButton::clicked, this, &Tfdialogocompania::SBSalirClick);
    onKey(Qt::Key_F2, [this] { SBGrabarClick(); });
    onKey(Qt::Key_Escape, [this] { SBSalirClick(); });
}

void Tfdialogocompania::openData(const std::function<void()>& abrir, QWidget* foco) {
    // Errors raised while the provider applies updates go to the shared handler, together with
    // that provider and dataset.
    PCompania.onUpdateError = [this](Provider& p, ClientDataSet& ds, const std::exception& e) {
        services().ManejarError(&p, &ds, e);
    };
    CCompania.setProvider(&PCompania);
    Ficha->enlaza(&CCompania);
    services().protect(abrir);

    setFixedSize(kAncho, kAlto);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        // Example: on an available area of 1920×1080 at (0,0), the window lands at (680,370).
        move(a.x() + (a.width() - kAncho) / 2, a.y() + (a.height() - kAlto) / 2);
    }
    foco->setFocus();
}

void Tfdialogocompania::SBSalirClick() {
    services().protect([this] {
        if (CCompania.active()) {
            CCompania.cancel();
            CCompania.cancelUpdates();
        }
    });
    closeScreen();
}
