/*
 * Sample-taking entry screen: a single Tomamuest record, edited through a FieldBinder, holds the
 * patient's identification, the date, the number of tubes and up to eight exam types. Opening the
 * screen loads the exam types and their containers, opens the dataset and appends a fresh record.
 * Changing the identification looks up the patient's name and clinical history. Choosing exams
 * shows each tube's container and the extraction order. Saving assigns a new number, posts and
 * applies the record, and uses intento_ to avoid storing a save twice after a lost connection; it
 * then opens label printing modally and starts a new record.
 */
#include "samples/tomamuest.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/DataSetError.h"
#include "data/HandOver.h"
#include "data/Provider.h"
#include "data/StatusBarHost.h"
#include "data/dm.h"
#include "patients/dmter.h"
#include "samples/ServicioMostrador.h"
#include "samples/dmips.h"
#include "ui/FieldBinder.h"
#include "ui/FormLayout.h"
#include "ui/Pantallas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A tube chip: a square of the cap colour (the colour is never the only sign) and its words.
QWidget* tubo(int i, QLabel*& texto) {
    // The chip starts hidden; mostrar_tubos shows it when its exam has a container. The label is
    // returned through texto.
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("Tubo%1").arg(i + 1));
    auto* fila = new QHBoxLayout(chip);
    fila->setContentsMargins(4, 0, 0, 0);
    fila->setSpacing(4);
    auto* muestra = new QFrame;
    muestra->setObjectName(QStringLiteral("ColorTubo%1").arg(i + 1));
    muestra->setFixedSize(12, 12);
    muestra->setFrameShape(QFrame::Box);
    // Auto-fill makes the frame paint the Window colour that mostrar_tubos puts in its palette.
    muestra->setAutoFillBackground(true);
    texto = new QLabel;
    texto->setObjectName(QStringLiteral("LTubo%1").arg(i + 1));
    fila->addWidget(muestra);
    fila->addWidget(texto);
    chip->hide();
    return chip;
}

// kExamFields[i] is the record field bound to CBExamen[i]; index 0 is tube 1.
const char* const kExamFields[8] = {"TOMA_EXAMEN",  "TOMA_EXAMEN2", "TOMA_EXAMEN3", "TOMA_EXAMEN4",
                                    "TOMA_EXAMEN5", "TOMA_EXAMEN6", "TOMA_EXAMEN7", "TOMA_EXAMEN8"};

// A hidden row keeps its room, so the window does not change size with the number of tubes.
void keepRoomWhenHidden(QWidget* w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}
} // namespace

Tftomamuest::Tftomamuest(Origen owner) : ScreenBase(owner) {
    setObjectName(QStringLiteral("Ftomamuest"));
    setWindowTitle(QStringLiteral("Toma de muestras"));
    CTomamuest = makeDataSet(QStringLiteral("Tomamuest"), TFdmips::de(session()).TTomamuest);
    CTipoexamen = makeDataSet(QStringLiteral("Tipoexamen"), TFdmips::de(session()).TTipoexamen);
    buildLayout();
    wireSignals();
    ready();
    // Runs last, because it binds widgets and sizes the window, which need the layout and signals
    // already in place.
    openData();
}

void Tftomamuest::buildLayout() {
    auto* main = new QVBoxLayout(this);
    main->addWidget(buildPatient());
    main->addLayout(buildSampleData());
    LOrdenExtraccion = new QLabel;
    LOrdenExtraccion->setObjectName(QStringLiteral("LOrdenExtraccion"));
    LOrdenExtraccion->setWordWrap(true);
    LOrdenExtraccion->hide();
    main->addWidget(LOrdenExtraccion);
    DBObs = new QPlainTextEdit;
    DBObs->setObjectName(QStringLiteral("DBObs"));
    DBObs->setTabChangesFocus(true);
    DBObs->setMaximumHeight(60);
    main->addWidget(form::label(QStringLiteral("Observación:"), DBObs));
    main->addWidget(DBObs);
    SBGrabar = form::command(QStringLiteral("F2: Grabar"));
    SBCancelar = form::command(QStringLiteral("Esc: Cancelar"));
    main->addLayout(form::commands({SBGrabar, SBCancelar}));

    // The observation field comes after tube 4, so tubes 5 to 8 are reached after it.
    form::tabOrder({DBEditNit, DBEditNom, DBEditIdhis, DBFecha, CBNromues, CBExamen[0], CBExamen[1],
                    CBExamen[2], CBExamen[3], DBObs, CBExamen[4], CBExamen[5], CBExamen[6], CBExamen[7]});
}

// Identification, name and clinical record of the patient.
QGroupBox* Tftomamuest::buildPatient() {
    auto* paciente = new QGroupBox(QStringLiteral("Paciente"));
    auto* pg = new QGridLayout(paciente);
    DBEditNit = form::line(QStringLiteral("DBEditNit"));
    SBPaciente = form::smallButton(QStringLiteral("Editar cliente"));
    // Wired in wireSignals to open the sample search.
    SBMuestras = form::smallButton(QStringLiteral("Editar cliente"), QStringLiteral("#"));
    DBEditNom = form::line(QStringLiteral("DBEditNom"));
    DBEditIdhis = form::line(QStringLiteral("DBEditIdhis"));
    form::field(pg, 0, 0, QStringLiteral("Identificación:"), form::row({DBEditNit, SBPaciente, SBMuestras}),
                DBEditNit);
    form::field(pg, 1, 0, QStringLiteral("Nombre:"), DBEditNom);
    form::field(pg, 2, 0, QStringLiteral("ID Historia:"), DBEditIdhis);
    return paciente;
}

// Date, number of samples and the exam of each tube.
QGridLayout* Tftomamuest::buildSampleData() {
    auto* datos = new QGridLayout;
    DBFecha = form::date(QStringLiteral("DBFecha"));
    CBNromues = new QComboBox;
    CBNromues->setObjectName(QStringLiteral("CBNromues"));
    CBNromues->setEditable(true);
    // Each item carries the same number as its text and its data.
    for (int i = 1; i <= 8; ++i)
        CBNromues->addItem(QString::number(i), QString::number(i));
    form::field(datos, 0, 0, QStringLiteral("Fecha:"), DBFecha);
    form::field(datos, 0, 2, QStringLiteral("Número de muestras:"), CBNromues);
    // tubes 1 to 4 on the left, 5 to 8 on the right
    SBTipoexamen = form::smallButton(QStringLiteral("Editar cliente"));
    for (int i = 0; i < 8; ++i) {
        CBExamen[i] = new QComboBox;
        CBExamen[i]->setObjectName(QStringLiteral("CBExamen%1").arg(i + 1));
        // wide enough for the longest exam name
        CBExamen[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        const QString titulo = QStringLiteral("Tipo exámen %1:").arg(i + 1);
        Tubo[i] = tubo(i, LTubo[i]);
        // Tube 1 sits on row 1, column 0, with the exam-type button. For i = 1..3 the rows are
        // 2..4 in column 0; for i = 4..7 the rows are 1..4 in column 2. For example, i = 5 gives
        // row 2, column 2.
        LExamen[i] = i == 0 ? form::field(datos, 1, 0, titulo,
                                          form::row({CBExamen[0], SBTipoexamen, Tubo[0]}), CBExamen[0])
                            : form::field(datos, (i % 4) + 1, (i / 4) * 2, titulo,
                                          form::row({CBExamen[i], Tubo[i]}), CBExamen[i]);
        // hidden rows keep their room: the window fits all eight
        for (QWidget* w : {static_cast<QWidget*>(LExamen[i]), static_cast<QWidget*>(CBExamen[i]), Tubo[i]})
            keepRoomWhenHidden(w);
    }
    return datos;
}

void Tftomamuest::wireSignals() {
    keepEnter(CBNromues);
    onKey(Qt::Key_F2, [this] { SBGrabarClick(); });
    onKey(Qt::Key_Escape, [this] { SBCancelarClick(); });
    connect(SBGrabar, &QPushButton::clicked, this, [this] { SBGrabarClick(); });
    connect(SBCancelar, &QPushButton::clicked, this, [this] { SBCancelarClick(); });
    connect(SBPaciente, &QToolButton::clicked, this, [this] { buscar_paciente(); });
    connect(SBMuestras, &QToolButton::clicked, this,
            [this] { pantallas::abrir(QStringLiteral("Fbuscmuestra"), this); });
    connect(SBTipoexamen, &QToolButton::clicked, this,
            [this] { pantallas::abrir(QStringLiteral("Ftipoexamen"), this); });
    // The filter catches a double click and Enter on the identification field.
    DBEditNit->installEventFilter(this);
    connect(CBNromues, &QComboBox::currentTextChanged, this, &Tftomamuest::CBNromuesChange);
    for (QComboBox* c : CBExamen)
        connect(c, &QComboBox::currentIndexChanged, this, [this] { mostrar_tubos(); });
}

void Tftomamuest::openData() {
    // The types are loaded before sizing, so the filled combos, which adjust to their contents,
    // count in minimumSizeHint.
    services().protect([this] { cargar_tipos(); });
    // 508 x 428, or wider where the exam names need it
    const QSize size = minimumSizeHint().expandedTo(QSize(508, 428));
    resize(size);
    placeCentered(size.width(), size.height());
    services().protect([this] {
        CTomamuest->setParam(QStringLiteral("ID"), Value(QStringLiteral("0")));
        CTomamuest->open();
    });
    // The binder is created even when opening failed. In that case nothing is bound and no record
    // is appended, and SBGrabarClick returns false.
    binder_ = new FieldBinder(CTomamuest, this);
    if (!CTomamuest->active())
        return;
    binder_->bind(DBEditNit, QStringLiteral("TOMA_NIT"));
    binder_->bind(DBEditNom, QStringLiteral("TOMA_NOM"));
    binder_->bind(DBEditIdhis, QStringLiteral("TOMA_IDHIS"));
    binder_->bind(DBFecha, QStringLiteral("TOMA_FECHA"));
    binder_->bind(CBNromues, QStringLiteral("TOMA_NROMUES"));
    for (int i = 0; i < 8; ++i)
        binder_->bind(CBExamen[i], QString::fromLatin1(kExamFields[i]));
    binder_->bind(DBObs, QStringLiteral("TOMA_OBS"));
    // A new identification starts a look-up unless limpiando_ is set, which happens while the code
    // itself is clearing fields.
    CTomamuest->onFieldChange = [this](ClientDataSet&, const Field& f) {
        if (f.name == QStringLiteral("TOMA_NIT") && !limpiando_)
            buscar_con_aviso();
    };
    services().protect([this] { nuevo_registro(); });
}

Tftomamuest::~Tftomamuest() = default;

void Tftomamuest::buscar_paciente() {
    pantallas::abrir(QStringLiteral("Ftercerostm"), this); // by name alone it selects
}

bool Tftomamuest::eventFilter(QObject* watched, QEvent* event) {
    // The double click is consumed so the editor does not also act on it.
    if (watched == DBEditNit && event->type() == QEvent::MouseButtonDblClick) {
        buscar_paciente();
        return true;
    }
    // Enter on an identification whose look-up failed (the database was away) looks it up
    // again: the field holds the same text, so storing it would not.
    if (watched == DBEditNit && event->type() == QEvent::KeyPress && CTomamuest->active() &&
        CTomamuest->state() != ClientDataSet::State::Browse) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // All of these must hold: Enter was pressed, the text is not empty, it equals the stored
        // identification, and no name is stored.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !DBEditNit->text().isEmpty() &&
            DBEditNit->text() == CTomamuest->text(QStringLiteral("TOMA_NIT")) &&
            CTomamuest->text(QStringLiteral("TOMA_NOM")).isEmpty())
            buscar_con_aviso();
    }
    // Every other event, Enter included, still goes on to the base filter.
    return ScreenBase::eventFilter(watched, event);
}

void Tftomamuest::cargar_tipos() {
    // Maps exam code to container, for mostrar_tubos.
    contenedores_ = ServicioContenedores(services()).por_examen();
    CTipoexamen->close();
    // Indexed by name, so the combos list exams in name order. fetchAll makes recordCount cover
    // every row.
    CTipoexamen->setIndexFieldNames(QStringLiteral("TIEX_NOM"));
    CTipoexamen->open();
    CTipoexamen->fetchAll();
    for (QComboBox* c : CBExamen) {
        c->clear();
        for (int row = 0; row < CTipoexamen->recordCount(); ++row)
            c->addItem(
                CTipoexamen->valueAt(row, CTipoexamen->fieldIndex(QStringLiteral("TIEX_NOM"))).toString(),
                CTipoexamen->valueAt(row, CTipoexamen->fieldIndex(QStringLiteral("TIEX_COD"))).toString());
        // Leaves every combo with no exam chosen.
        c->setCurrentIndex(-1);
    }
}

void Tftomamuest::nuevo_registro() {
    CTomamuest->append();
    // The number stays 0 until SBGrabarClick assigns a real one.
    CTomamuest->setValue(QStringLiteral("TOMA_ID"), Value(0));
    CTomamuest->setValue(QStringLiteral("TOMA_FECHA"), Value(QDate::currentDate()));
    CTomamuest->setValue(QStringLiteral("TOMA_NROMUES"), Value(1));
    // Only tube 1 stays visible; tubes 2 to 8 are hidden and their exam fields are set to 0.
    for (int i = 1; i < 8; ++i) {
        LExamen[i]->hide();
        CBExamen[i]->hide();
        CTomamuest->setValue(QString::fromLatin1(kExamFields[i]), Value(0));
    }
    // Pushes the new record's values into the editors before the chips are worked out.
    binder_->refresh();
    mostrar_tubos();
}

void Tftomamuest::mostrar_tubos() {
    std::vector<std::optional<ServicioContenedores::Contenedor>> tubos;
    for (int i = 0; i < 8; ++i) {
        std::optional<ServicioContenedores::Contenedor> c;
        bool ok = false;
        // No selection gives empty data, toInt fails, and the tube gets no chip. A hidden combo is
        // skipped even when it still holds an exam.
        const int codigo = CBExamen[i]->currentData().toString().toInt(&ok);
        if (ok && !CBExamen[i]->isHidden())
            if (const auto it = contenedores_.find(codigo); it != contenedores_.end())
                c = it->second;
        if (c) {
            LTubo[i]->setText(c->texto());
            // announced with its exam row, as the eye takes it in beside the picker
            Tubo[i]->setAccessibleName(QStringLiteral("Tubo %1: %2").arg(i + 1).arg(c->texto()));
            LTubo[i]->setAccessibleName(Tubo[i]->accessibleName());
            auto* muestra = Tubo[i]->findChild<QFrame*>();
            QPalette paleta = muestra->palette();
            // With no valid colour the square is hidden, but the container's words still show.
            paleta.setColor(QPalette::Window, c->color.isValid() ? c->color : QColor(Qt::transparent));
            muestra->setPalette(paleta);
            muestra->setVisible(c->color.isValid());
            // Holds only the tubes that have a container, in tube order, for orden_de_extraccion.
            tubos.push_back(c);
        }
        Tubo[i]->setVisible(c.has_value());
    }
    const QString orden = ServicioContenedores::orden_de_extraccion(tubos);
    LOrdenExtraccion->setText(orden);
    LOrdenExtraccion->setAccessibleName(orden);
    LOrdenExtraccion->setVisible(!orden.isEmpty());
}

void Tftomamuest::CBNromuesChange(const QString& text) {
    // An empty text while typing in the editable combo leaves the rows as they are.
    if (text.isEmpty())
        return;
    bool ok = false;
    const int n = text.toInt(&ok);
    // Rows are hidden first, so lowering the count also hides the extra tubes.
    for (int i = 1; i < 8; ++i) {
        LExamen[i]->hide();
        CBExamen[i]->hide();
    }
    if (!ok) {
        mostrar_tubos();
        return;
    }
    // For n = 3, tubes 2 and 3 are shown. Any n of 8 or more shows all eight, and n of 1 or less
    // shows only tube 1. Hidden combos keep their selection.
    for (int k = 2; k <= 8 && k <= n; ++k) {
        LExamen[k - 1]->show();
        CBExamen[k - 1]->show();
    }
    mostrar_tubos();
}

void Tftomamuest::poner_identificacion(const QString& nit) {
    // The record must be in edit mode before a field can be set.
    if (CTomamuest->state() == ClientDataSet::State::Browse)
        CTomamuest->edit();
    // Compared before writing, since storing the same text does not fire onFieldChange. An empty
    // identification is stored as null.
    const bool igual = CTomamuest->text(QStringLiteral("TOMA_NIT")) == nit;
    CTomamuest->setValue(QStringLiteral("TOMA_NIT"), nit.isEmpty() ? Value() : Value(nit));
    if (igual) // writing the same identification looks it up again too
        buscar_identificacion();
}

void Tftomamuest::buscar_con_aviso() {
    // The look-up reads the database: a lost connection is told, not thrown into the editor,
    // and the record keeps no name or history of the patient it held before.
    if (services().protect([this] { buscar_identificacion(); }))
        return;
    // Clears the old patient's name and history after a failed look-up, so they are not kept
    // against the new identification.
    limpiando_ = true;
    CTomamuest->setValue(QStringLiteral("TOMA_NOM"), Value());
    CTomamuest->setValue(QStringLiteral("TOMA_IDHIS"), Value());
    limpiando_ = false;
}

void Tftomamuest::buscar_identificacion() {
    const QString nit = CTomamuest->text(QStringLiteral("TOMA_NIT"));
    // An empty name means the identification was not found.
    const QString nombre = Tfdmter::de(session()).nom_tercero(nit);
    CTomamuest->setValue(QStringLiteral("TOMA_NOM"), nombre.isEmpty() ? Value() : Value(nombre));
    if (!nombre.isEmpty()) {
        // The history is read only for a patient who was found.
        const QString historia = ServicioMostrador(session().company()).historia(nit);
        CTomamuest->setValue(QStringLiteral("TOMA_IDHIS"), historia.isEmpty() ? Value() : Value(historia));
        return;
    }
    if (UserDialogs::current().confirm(QStringLiteral("Identificación no encontrada. Crear paciente?"))) {
        // The record keeps the identification while the new-patient screen opens with it.
        pantallas::abrir(QStringLiteral("Fnvotercerotm"), this, nit);
        return;
    }
    limpiando_ = true;
    // limpiando_ stops onFieldChange from looking up the emptied identification.
    CTomamuest->setValue(QStringLiteral("TOMA_NIT"), Value());
    limpiando_ = false;
    DBEditNit->setFocus();
    keepFocus();
}

void Tftomamuest::FormActivate() {
    // take() consumes the pending identification, so a later activation does not apply it again.
    if (!handOver().nit_pendiente.value().isEmpty() && CTomamuest->active()) {
        const QString nit = handOver().nit_pendiente.take();
        services().protect([&] { poner_identificacion(nit); });
    }
    DBEditNit->setFocus();
}

bool Tftomamuest::SBGrabarClick() {
    // Without an open dataset there is no record to save.
    if (!CTomamuest->active())
        return false;
    // Writes the editors' pending text into the record before it is posted.
    binder_->flush();
    bool guardada = false;
    services().protect([&] {
        // A save cut off (the server went away) may have been committed before its answer was
        // lost: when its number is stored, that save is done and is not stored twice.
        if (intento_) {
            // intento_ is set only between post and applyUpdates. If applyUpdates throws, the
            // reset after it is skipped, so the number survives for the next click.
            const qint64 anterior = *intento_;
            if (TFdmips::de(session()).muestra_guardada(anterior)) {
                intento_.reset();
                // The server already holds this save, so the local pending copy is dropped.
                CTomamuest->cancelUpdates();
                grabada_ = anterior;
                guardada = true;
                return;
            }
            intento_.reset();
        }
        // a new number for every attempt; a refused one is not reused
        const qint64 id = TFdmips::de(session()).cambie_id_tomamues();
        if (CTomamuest->state() == ClientDataSet::State::Browse)
            CTomamuest->edit(); // a record kept from a save that could not be sent
        CTomamuest->setValue(QStringLiteral("TOMA_ID"), Value(id));
        CTomamuest->post();
        intento_ = id;
        // The return value is the number of refused updates; 0 means the record was stored.
        const int rechazos = CTomamuest->applyUpdates(0);
        intento_.reset();
        if (rechazos > 0) {
            // After a refusal the record goes back to editing and guardada stays false, so nothing
            // is printed.
            CTomamuest->edit();
            return;
        }
        grabada_ = id;
        guardada = true;
    });
    if (!guardada)
        return false;
    const qint64 numero = grabada_;
    // The label window is modal, so the new record is created only after it closes.
    pantallas::abrir(QStringLiteral("Fimprmuestra"), this, numero);
    services().protect([this] {
        nuevo_registro();
        // Reapplies row visibility from the count the combo now shows, after nuevo_registro hid
        // rows 2 to 8.
        CBNromuesChange(CBNromues->currentText());
    });
    // said after the label window, whose reads clear the bar's notices; a
    // warning on the bar stays until its time is up
    if (StatusBarHost* barra = services().statusBar(); barra && !services().advertencia_activa())
        barra->setNoticeText(QStringLiteral("Muestra %1 grabada").arg(numero));
    DBEditNit->setFocus();
    return true;
}

void Tftomamuest::SBCancelarClick() { closeScreen(); }

void Tftomamuest::FormClose() {
    // an unsaved record is dropped without a question
    CTomamuest->cancelUpdates();
}
