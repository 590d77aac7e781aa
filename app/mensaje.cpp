/*
 * Implements the instant-message window: it lists the working company's users as addressees,
 * prepares one new record in CMensajes and sends it on F2. muestra_registro copies the prepared
 * record into the widgets, and guarda_registro copies the widgets back just before post and
 * applyUpdates. An answer is addressed to the author of the message answered and linked to that
 * message's id. The declared size of MENS_MENSAJE caps the text the editor keeps.
 */
#include "app/mensaje.h"

#include "app/ServicioCompanias.h"
#include "app/principal.h"
#include "data/dm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

// Only the providers are attached here; opening the datasets and filling the list are left to
// created().
Tfmensaje::Tfmensaje(Origen owner, const MensajeContestado& contestado)
    : ScreenBase(owner), PUsermensaje(QStringLiteral("PUsermensaje"), services().QUsermensaje, this),
      CUsermensaje(QStringLiteral("CUsermensaje"), this),
      PMensajes(QStringLiteral("PMensajes"), services().TMensajes, this),
      CMensajes(QStringLiteral("CMensajes"), this), contestado_(contestado) {
    setObjectName(QStringLiteral("fmensaje"));
    setWindowTitle(QStringLiteral("Mensaje instantáneo"));
    CUsermensaje.setProvider(&PUsermensaje);
    CMensajes.setProvider(&PMensajes);

    buildLayout();
    wireSignals();
    placeCentered(kAncho, kAlto);
    ready();
}

void Tfmensaje::buildLayout() {
    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);
    auto* campos = new QGridLayout;
    campos->setVerticalSpacing(4);
    auto* lPara = new QLabel(QStringLiteral("Para:"));
    DBLPara = new QComboBox;
    DBLPara->setObjectName(QStringLiteral("DBLPara"));
    DBLPara->setEditable(false);
    lPara->setBuddy(DBLPara);
    auto* lMensaje = new QLabel(QStringLiteral("Mensaje:"));
    DBMMensaje = new QPlainTextEdit;
    DBMMensaje->setObjectName(QStringLiteral("DBMMensaje"));
    DBMMensaje->setTabChangesFocus(true);
    DBMMensaje->setMinimumHeight(50);
    lMensaje->setBuddy(DBMMensaje);
    auto* lPrioridad = new QLabel(QStringLiteral("Prioridad:"));
    DBCPrioridad = new QComboBox;
    DBCPrioridad->setObjectName(QStringLiteral("DBCPrioridad"));
    // Each priority carries its MENS_NIVEL number as item data, and both muestra_registro and
    // guarda_registro map through that data rather than through the item's position.
    DBCPrioridad->addItem(QStringLiteral("Normal"), 3);
    DBCPrioridad->addItem(QStringLiteral("Media"), 2);
    DBCPrioridad->addItem(QStringLiteral("Alta"), 1);
    lPrioridad->setBuddy(DBCPrioridad);
    campos->addWidget(lPara, 0, 0);
    campos->addWidget(DBLPara, 0, 1);
    campos->addWidget(lMensaje, 1, 0, Qt::AlignTop);
    campos->addWidget(DBMMensaje, 1, 1);
    campos->addWidget(lPrioridad, 2, 0);
    campos->addWidget(DBCPrioridad, 2, 1, Qt::AlignLeft);
    campos->setRowStretch(1, 1);
    campos->setColumnStretch(1, 1);
    raiz->addLayout(campos, 1);

    auto* botones = new QVBoxLayout;
    SBEnviar = new QPushButton(QStringLiteral("F2:Enviar"));
    SBEnviar->setObjectName(QStringLiteral("SBEnviar"));
    SBCancelar = new QPushButton(QStringLiteral("Esc:Cancela"));
    SBCancelar->setObjectName(QStringLiteral("SBCancelar"));
    for (QPushButton* b : {SBEnviar, SBCancelar}) {
        b->setMinimumSize(90, 30);
        b->setFocusPolicy(Qt::TabFocus);
        botones->addWidget(b);
    }
    botones->addStretch();
    raiz->addLayout(botones);
}

void Tfmensaje::wireSignals() {
    connect(SBEnviar, &QPushButton::clicked, this, &Tfmensaje::SBEnviarClick);
    connect(SBCancelar, &QPushButton::clicked, this, &Tfmensaje::SBCancelarClick);
    connect(DBMMensaje, &QPlainTextEdit::textChanged, this, &Tfmensaje::limita_texto);
    onKey(Qt::Key_F2, [this] { SBEnviarClick(); });
    onKey(Qt::Key_Escape, [this] { SBCancelarClick(); });
}

Tfmensaje::~Tfmensaje() = default;

void Tfmensaje::created() {
    // Every user of the working company, the sender included.
    ServicioCompanias::usuarios_compania(CUsermensaje,
                                         session().has<TFprincipal>() ? session().cod_compania : QString());
    CUsermensaje.open();
    CUsermensaje.fetchAll();
    const int cod = CUsermensaje.fieldIndex(QStringLiteral("USUA_COD"));
    const int nombre = CUsermensaje.fieldIndex(QStringLiteral("USUA_NOMBRE"));
    // Each item shows USUA_NOMBRE and carries USUA_COD as data, the value that MENS_DESTINO holds.
    for (int i = 0; i < CUsermensaje.recordCount(); ++i)
        DBLPara->addItem(CUsermensaje.valueAt(i, nombre).toString(), CUsermensaje.valueAt(i, cod).toString());
    // No addressee starts selected; muestra_registro selects one only when the record already has
    // a destination.
    DBLPara->setCurrentIndex(-1);

    // A message without addressee would reach nobody, one without text says
    // nothing: both are refused before anything is sent.
    CMensajes.defineField(QStringLiteral("MENS_DESTINO")).required = true;
    CMensajes.defineField(QStringLiteral("MENS_MENSAJE")).required = true;
    CMensajes.afterInsert = [this](ClientDataSet& ds) { CMensajesAfterInsert(ds); };
    CMensajes.fetchParams();
    CMensajes.setParam(QStringLiteral("ID"), Value(QStringLiteral("0")));
    CMensajes.open();
    const int texto = CMensajes.fieldIndex(QStringLiteral("MENS_MENSAJE"));
    // Example: a column of size 500 limits the editor to 500 characters. Without a declared size,
    // largo_mensaje_ keeps the value it had.
    if (texto >= 0 && CMensajes.field(texto).size > 0)
        largo_mensaje_ = CMensajes.field(texto).size;
    CMensajes.append();

    // An answer: addressed to the author, linked to the message answered.
    if (!contestado_.autor.isEmpty())
        CMensajes.setValue(QStringLiteral("MENS_DESTINO"), Value(contestado_.autor));
    if (!contestado_.id.isEmpty())
        CMensajes.setValue(QStringLiteral("MENS_RESPUESTA"), Value(contestado_.id));
    muestra_registro();
    // For an answer the addressee is already known, so the focus goes to the text; otherwise it
    // goes to the addressee list.
    if (DBLPara->currentIndex() >= 0)
        DBMMensaje->setFocus();
    else
        DBLPara->setFocus();
}

// Defaults of a new message: id 0, unread "N", answering nothing (0), and level 3, which the
// priority list shows as Normal.
void Tfmensaje::CMensajesAfterInsert(ClientDataSet& ds) {
    ds.setValue(QStringLiteral("MENS_ID"), Value(0));
    ds.setValue(QStringLiteral("MENS_LEIDO"), Value(QStringLiteral("N")));
    ds.setValue(QStringLiteral("MENS_RESPUESTA"), Value(0));
    ds.setValue(QStringLiteral("MENS_NIVEL"), Value(3));
}

void Tfmensaje::muestra_registro() {
    const QString destino = CMensajes.text(QStringLiteral("MENS_DESTINO"));
    // Example: a destination "U07" missing from the list is added with that code as both text and
    // data, then selected; an empty destination leaves nothing selected (-1).
    int i = destino.isEmpty() ? -1 : DBLPara->findData(destino);
    if (i < 0 && !destino.isEmpty()) {
        // an author who is no longer among the company's users keeps his code
        DBLPara->addItem(destino, destino);
        i = DBLPara->count() - 1;
    }
    DBLPara->setCurrentIndex(i);
    const int nivel = DBCPrioridad->findData(int(CMensajes.value(QStringLiteral("MENS_NIVEL")).toInt()));
    // A level missing from the list falls back to the first item, Normal.
    DBCPrioridad->setCurrentIndex(nivel >= 0 ? nivel : 0);
    // Blocked so that filling the editor does not run limita_texto.
    const QSignalBlocker quiet(DBMMensaje);
    DBMMensaje->setPlainText(CMensajes.text(QStringLiteral("MENS_MENSAJE")));
}

void Tfmensaje::guarda_registro() {
    if (CMensajes.state() == ClientDataSet::State::Browse)
        CMensajes.edit(); // a message refused before: it is corrected and sent again
    const QString destino = DBLPara->currentIndex() >= 0 ? DBLPara->currentData().toString() : QString();
    // No selection stores null, which the required check on MENS_DESTINO refuses.
    CMensajes.setValue(QStringLiteral("MENS_DESTINO"), destino.isEmpty() ? Value() : Value(destino));
    const QString texto = DBMMensaje->toPlainText();
    // Text made only of blanks is stored as null, so the required check refuses it; any other text
    // is stored untrimmed.
    CMensajes.setValue(QStringLiteral("MENS_MENSAJE"), texto.trimmed().isEmpty() ? Value() : Value(texto));
    CMensajes.setValue(QStringLiteral("MENS_NIVEL"), Value(DBCPrioridad->currentData().toInt()));
}

// Example: with largo_mensaje_ at 500, pasting 520 characters keeps the first 500 and puts the
// cursor at the end. The signal blocker stops setPlainText from calling this slot again.
void Tfmensaje::limita_texto() {
    const QString texto = DBMMensaje->toPlainText();
    if (texto.size() <= largo_mensaje_)
        return;
    const QSignalBlocker quiet(DBMMensaje);
    DBMMensaje->setPlainText(texto.left(largo_mensaje_));
    DBMMensaje->moveCursor(QTextCursor::End);
}

void Tfmensaje::SBEnviarClick() {
    services().protect([this] {
        if (!CMensajes.active())
            return;
        guarda_registro();
        CMensajes.post(); // a missing addressee or text is reported and stays in edit
        // A refusal is reported by the error handling; the message stays in
        // the window to be corrected or cancelled.
        if (CMensajes.applyUpdates(0) > 0)
            return;
        // Reached only when post raised nothing and applyUpdates returned 0 or less.
        closeScreen();
    });
}

void Tfmensaje::SBCancelarClick() {
    services().protect([this] {
        if (CMensajes.active())
            CMensajes.cancelUpdates();
    });
    closeScreen();
}

// Closing the window by any route drops changes not yet applied, after the base class has done its
// own close handling.
void Tfmensaje::FormClose() {
    ScreenBase::FormClose();
    if (CMensajes.active())
        CMensajes.cancelUpdates();
}
