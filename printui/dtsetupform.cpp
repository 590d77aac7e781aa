/*
 * A print-options dialog built entirely in code. The constructor lays out three group boxes
 * (selected printer, destination, options) with OK and Cancel, then connects their signals. Each
 * show the program asks for centres the dialog and reloads every control from the run's settings,
 * printer list and file renderers. The destination radio buttons route to elige_impresora_o_vista
 * or elige_archivo, which enable only what that destination and the settings allow. BOKClick
 * writes the choices back into system_.settings() and accepts; Cancel rejects and writes nothing.
 */
#include "printui/dtsetupform.h"

#include "common/UserDialogs.h"
#include "print/ReportRenderer.h"
#include "print/ReportSystem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Opens the platform print dialog on a fresh QPrinter, preselecting the given printer when a name
// is passed. It returns the printer chosen there on accept and an empty string on cancel, which
// BConfigurarClick treats as no change.
QString dialogo_del_sistema(const QString& impresora, QWidget* parent) {
    QPrinter printer;
    if (!impresora.isEmpty())
        printer.setPrinterName(impresora);
    QPrintDialog dialogo(&printer, parent);
    dialogo.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies);
    return dialogo.exec() == QDialog::Accepted ? printer.printerName() : QString();
}

} // namespace

// configurar_impresora starts as the platform dialog and may be replaced by assigning another
// callable of the same shape.
TdtSetupForm::TdtSetupForm(ReportSystem& system, QWidget* parent)
    : QDialog(parent), configurar_impresora(dialogo_del_sistema), system_(system) {
    setObjectName(QStringLiteral("dtSetupForm"));
    setWindowTitle(QStringLiteral("Opciones de impresión"));
    setFont(QFont(QStringLiteral("Arial"), 8));

    // wireSignals connects the pointers buildLayout creates, so the layout must be built first or
    // connect would receive null senders.
    buildLayout();
    wireSignals();
}

void TdtSetupForm::buildLayout() {
    buildPrinter();
    buildDestination();
    buildOptions();
    BOK = new QPushButton(QStringLiteral("OK"));
    // As the default button, OK is activated by Enter anywhere in the dialog unless OK itself is
    // disabled.
    BOK->setDefault(true);
    BCancelar = new QPushButton(QStringLiteral("Cancelar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BOK);
    botones->addWidget(BCancelar);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(GBImpresora);
    principal->addWidget(GBDestino);
    principal->addWidget(GBOpciones);
    principal->addLayout(botones);

    // The file name and its browse button start disabled; only elige_archivo enables them.
    EArchivo->setEnabled(false);
    SBArchivo->setEnabled(false);

    // Fixed border: the dialog keeps the size its contents ask for.
    principal->setSizeConstraint(QLayout::SetFixedSize);
}

void TdtSetupForm::buildPrinter() {
    GBImpresora = new QGroupBox(QStringLiteral("Impresora seleccionada"));
    LImpresora = new QLabel;
    LImpresora->setMinimumWidth(260);
    BConfigurar = new QPushButton(QStringLiteral("Configurar"));
    auto* filaImpresora = new QHBoxLayout(GBImpresora);
    filaImpresora->addWidget(LImpresora, 1);
    filaImpresora->addWidget(BConfigurar);
}

void TdtSetupForm::buildDestination() {
    GBDestino = new QGroupBox(QStringLiteral("Destino del reporte "));
    RBImpresora = new QRadioButton(QStringLiteral("&Impresora"));
    RBPreliminar = new QRadioButton(QStringLiteral("&Vista preliminar"));
    RBArchivo = new QRadioButton(QStringLiteral("&Archivo"));
    // The group keeps at most one destination checked, so checking one emits toggled(false) on the
    // previous one.
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(RBImpresora);
    grupo->addButton(RBPreliminar);
    grupo->addButton(RBArchivo);
    EArchivo = new QLineEdit;
    SBArchivo = new QToolButton;
    SBArchivo->setText(QStringLiteral("..."));
    LFormato = new QLabel(QStringLiteral("Formato:"));
    CBFormato = new QComboBox;
    LFormato->setBuddy(CBFormato);
    auto* destino = new QGridLayout(GBDestino);
    destino->addWidget(RBImpresora, 0, 0);
    destino->addWidget(RBPreliminar, 1, 0);
    destino->addWidget(RBArchivo, 2, 0);
    auto* filaArchivo = new QHBoxLayout;
    filaArchivo->setSpacing(2);
    filaArchivo->addWidget(EArchivo, 1);
    filaArchivo->addWidget(SBArchivo);
    // The file name row sits beside the Archivo button in row 2, and the format combo goes on row
    // 3 under it.
    destino->addLayout(filaArchivo, 2, 1);
    destino->addWidget(LFormato, 3, 0, Qt::AlignRight);
    destino->addWidget(CBFormato, 3, 1);
    destino->setColumnStretch(1, 1);
}

void TdtSetupForm::buildOptions() {
    GBOpciones = new QGroupBox(QStringLiteral("Opciones "));
    LCopias = new QLabel(QStringLiteral("&Copias"));
    ECopias = new QLineEdit;
    ECopias->setFixedWidth(50);
    // The validator accepts digits only but also allows empty text; BOKClick keeps the previous
    // copy count when the field is empty.
    ECopias->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ECopias));
    // The event filter also drops non-digit keys before they reach the edit.
    ECopias->installEventFilter(this);
    LCopias->setBuddy(ECopias);
    CHIntercalar = new QCheckBox(QStringLiteral("in&tercalar"));
    CHDuplex = new QCheckBox(QStringLiteral("&Duplex"));
    auto* opciones = new QHBoxLayout(GBOpciones);
    opciones->addWidget(LCopias);
    opciones->addWidget(ECopias);
    opciones->addSpacing(12);
    opciones->addWidget(CHIntercalar);
    opciones->addWidget(CHDuplex);
    opciones->addStretch(1);
}

void TdtSetupForm::wireSignals() {
    // toggled fires for both the button being unchecked and the one being checked; reacting only
    // to true runs each handler once, with the new state in place.
    connect(RBImpresora, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            elige_impresora_o_vista();
    });
    connect(RBPreliminar, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            elige_impresora_o_vista();
    });
    connect(RBArchivo, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            elige_archivo();
    });
    // Typing a file name re-evaluates whether OK may be pressed.
    connect(EArchivo, &QLineEdit::textChanged, this, &TdtSetupForm::EArchivoChange);
    connect(BConfigurar, &QPushButton::clicked, this, &TdtSetupForm::BConfigurarClick);
    connect(SBArchivo, &QToolButton::clicked, this, &TdtSetupForm::SBArchivoClick);
    connect(BOK, &QPushButton::clicked, this, &TdtSetupForm::BOKClick);
    connect(BCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// With no printer name in the settings it shows the list's default printer; otherwise it shows the
// printer with that name. A stored name that is not installed is shown alone. With no match and no
// stored name, it falls back to the first printer. Example: list {A default, B located "LPT1"}:
// name "" gives "A", "B" gives "B en LPT1", and "Z" gives "Z".
QString TdtSetupForm::texto_impresora() const {
    const QList<InstalledPrinter> lista = system_.printers.list();
    if (lista.isEmpty())
        return QStringLiteral("No hay impresoras instaladas!");
    const QString elegida = system_.settings().printerName;
    InstalledPrinter actual = lista.first();
    bool encontrada = false;
    for (const InstalledPrinter& i : lista) {
        if (elegida.isEmpty() ? i.isDefault : i.name == elegida) {
            actual = i;
            encontrada = true;
            break;
        }
    }
    if (!encontrada && !elegida.isEmpty())
        actual = InstalledPrinter{elegida, QString(), false};
    return actual.location.isEmpty() ? actual.name
                                     : QStringLiteral("%1 en %2").arg(actual.name, actual.location);
}

void TdtSetupForm::muestra_impresora() { LImpresora->setText(texto_impresora()); }

void TdtSetupForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising; they
    // neither move the dialog nor reload settings over the user's edits.
    if (event->spontaneous())
        return;
    if (const QScreen* pantalla = screen()) {
        const QRect area = pantalla->availableGeometry();
        // frameGeometry includes the window frame, so the whole window is centred in the screen's
        // available area.
        const QSize marco = frameGeometry().size();
        move(area.x() + (area.width() - marco.width()) / 2, area.y() + (area.height() - marco.height()) / 2);
    }
    FormShow();
}

void TdtSetupForm::FormShow() {
    const ReportSettings& s = system_.settings();

    // The file outputs of the run and the save dialog's filter, entry for entry, in the order
    // they were registered: the engine's snapshot, raw printer output, then the documents.
    const int elegido = CBFormato->currentIndex();
    CBFormato->clear();
    QStringList filtros;
    for (const ReportRenderer* renderer : system_.renderers().files()) {
        // The renderer's name is stored as item data; BOKClick looks the renderer up by it.
        CBFormato->addItem(renderer->displayName(), renderer->name());
        filtros << renderer->nameFilter();
    }
    // The ";;" separator is the one Qt file dialogs use between filters.
    filtro_ = filtros.join(QStringLiteral(";;"));
    // The settings' file name only fills an empty edit, so a name typed during an earlier show
    // survives.
    if (EArchivo->text().isEmpty())
        EArchivo->setText(s.outputFileName);

    muestra_impresora();
    CBFormato->setCurrentIndex(elegido >= 0 && elegido < CBFormato->count() ? elegido : 0);

    // This must be set before any setChecked below, because the toggled handlers it triggers read
    // hay_impresora_.
    hay_impresora_ = !system_.printers.list().isEmpty();
    // Without printers only preview can be chosen, and it is checked only when the settings allow
    // it.
    if (!hay_impresora_) {
        RBImpresora->setEnabled(false);
        RBArchivo->setEnabled(false);
        RBPreliminar->setEnabled(s.allowPreview);
        if (s.allowPreview)
            RBPreliminar->setChecked(true);
    } else {
        RBImpresora->setEnabled(s.allowPrinter);
        RBPreliminar->setEnabled(s.allowPreview);
        RBArchivo->setEnabled(s.allowFile);
        QRadioButton* porDefecto = s.defaultDestination == ReportSettings::Destination::Preview ? RBPreliminar
                                   : s.defaultDestination == ReportSettings::Destination::File  ? RBArchivo
                                                                                                : RBImpresora;
        // setChecked on a button that is already checked emits no toggled signal, so the matching
        // handler is called directly to refresh which controls are enabled.
        if (porDefecto->isChecked()) {
            if (porDefecto == RBArchivo)
                elige_archivo();
            else
                elige_impresora_o_vista();
        } else {
            porDefecto->setChecked(true);
        }
    }
    ECopias->setText(QString::number(s.copies));
    CHIntercalar->setChecked(s.collate);
    // The check box collapses any duplex mode to on or off; BOKClick keeps the stored mode while
    // the box stays checked.
    CHDuplex->setChecked(s.duplex != ReportSettings::Duplex::None);
    BOK->setFocus();
}

// Printer or preview: no file; copies, collate and duplex only for the printer, and only
// what the run allows.
void TdtSetupForm::elige_impresora_o_vista() {
    // Preview leaves impresora false, so copies, collate and duplex are disabled for it, yet
    // Configurar stays usable when printers exist and setup is allowed. OK needs no file name
    // here, so it is always enabled.
    const ReportSettings& s = system_.settings();
    EArchivo->setEnabled(false);
    SBArchivo->setEnabled(false);
    CBFormato->setEnabled(false);
    BOK->setEnabled(true);
    BConfigurar->setEnabled(hay_impresora_ && s.allowSetup);
    const bool impresora = RBImpresora->isChecked() && hay_impresora_;
    ECopias->setEnabled(impresora && s.allowCopies);
    LCopias->setEnabled(ECopias->isEnabled());
    CHIntercalar->setEnabled(impresora && s.allowCollate);
    CHDuplex->setEnabled(impresora && s.allowDuplex);
}

void TdtSetupForm::elige_archivo() {
    EArchivo->setEnabled(true);
    SBArchivo->setEnabled(true);
    CBFormato->setEnabled(true);
    BConfigurar->setEnabled(false);
    ECopias->setEnabled(false);
    LCopias->setEnabled(false);
    CHIntercalar->setEnabled(false);
    CHDuplex->setEnabled(false);
    // Ends by checking the file name so OK reflects it at once; an empty edit leaves OK disabled.
    EArchivoChange();
}

// Only file mode gates OK; a name made only of spaces counts as empty.
void TdtSetupForm::EArchivoChange() {
    if (RBArchivo->isChecked())
        BOK->setEnabled(!EArchivo->text().trimmed().isEmpty());
}

void TdtSetupForm::BConfigurarClick() {
    if (!configurar_impresora)
        return;
    // A cancelled dialog returns an empty name and the stored printer stays; the label is
    // refreshed either way.
    const QString elegida = configurar_impresora(system_.settings().printerName, this);
    if (!elegida.isEmpty())
        system_.settings().printerName = elegida;
    muestra_impresora();
}

void TdtSetupForm::SBArchivoClick() {
    // tipo is read again after the call and applied only when it indexes an existing format. A
    // cancelled save (empty name) changes nothing.
    int tipo = CBFormato->currentIndex();
    const QString nombre = UserDialogs::current().saveFileNameWithType(
        QStringLiteral("Guardar reporte como"), EArchivo->text().trimmed(), filtro_, tipo);
    if (nombre.isEmpty())
        return;
    EArchivo->setText(nombre);
    if (tipo >= 0 && tipo < CBFormato->count())
        CBFormato->setCurrentIndex(tipo);
}

void TdtSetupForm::BOKClick() {
    ReportSettings& s = system_.settings();
    if (RBImpresora->isChecked()) {
        s.destination = ReportSettings::Destination::Printer;
        // Printer and preview destinations clear any earlier output file name.
        s.outputFileName.clear();
    } else if (RBPreliminar->isChecked()) {
        s.destination = ReportSettings::Destination::Preview;
        s.outputFileName.clear();
    } else if (RBArchivo->isChecked()) {
        s.destination = ReportSettings::Destination::File;
        QString nombre = EArchivo->text().trimmed();
        // When the combo's renderer name is not found, the first file renderer is used. With no
        // renderer at all, the format and extension are left as they were.
        const ReportRenderer* formato = system_.renderers().find(CBFormato->currentData().toString());
        if (!formato && !system_.renderers().files().empty())
            formato = system_.renderers().files().front();
        if (formato) {
            s.fileFormat = formato->name();
            // a name with a dot anywhere is left as typed
            if (!nombre.contains(QLatin1Char('.')))
                nombre += formato->firstExtension();
        }
        s.outputFileName = nombre;
    }
    if (s.allowCopies) {
        // Empty or non-numeric text fails toInt, so the previous count stays; "3" sets 3.
        bool valido = false;
        const int copias = ECopias->text().trimmed().toInt(&valido);
        // Zero copies would end the run as printed with nothing on paper.
        if (valido && copias > 0)
            s.copies = copias;
    }
    // Each option is written only when the run allows it; a disallowed option keeps its settings
    // value even though the dialog loaded it into the control.
    if (s.allowCollate)
        s.collate = CHIntercalar->isChecked();
    if (s.allowDuplex) {
        // Unchecked stores None. Checked with None stored picks LongEdge. Checked with any other
        // mode stored leaves that mode as it is.
        if (!CHDuplex->isChecked())
            s.duplex = ReportSettings::Duplex::None;
        else if (s.duplex == ReportSettings::Duplex::None)
            s.duplex = ReportSettings::Duplex::LongEdge;
    }
    accept();
}

// "Copias" takes digits and backspace only; the keys that move or close the dialog pass.
bool TdtSetupForm::eventFilter(QObject* watched, QEvent* event) {
    // Keys whose text is empty, such as arrows, Home or modifiers, always pass. Of keys that
    // produce text, only a single digit or the listed control keys pass; Backspace, Tab, Return
    // and similar keys produce control characters, which is why they are named. Example: "7"
    // reaches the edit, "a" is swallowed by returning true.
    if (watched == ECopias && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString texto = key->text();
        const bool digito =
            texto.size() == 1 && texto.at(0) >= QLatin1Char('0') && texto.at(0) <= QLatin1Char('9');
        const bool pasa = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab ||
                          key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return ||
                          key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape ||
                          key->key() == Qt::Key_Delete;
        if (!texto.isEmpty() && !digito && !pasa)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
