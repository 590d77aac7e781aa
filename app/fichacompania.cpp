/*
 * Builds the company record's line edits and logo box, and keeps them in step with a bound
 * ClientDataSet in both directions. Each edit is paired with its column name in campos_. muestra
 * copies column values into every edit the user is not typing in. escribe writes an edit back when
 * it is left after a change, or when guarda writes all changed edits at once. editable() switches
 * the dataset into edit on demand, so callers need no earlier step. A left click on the logo goes
 * through the event filter to a bitmap chooser that stores the file's bytes in COMP_LOGO.
 */
#include "app/fichacompania.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "ui/ScreenBase.h"

#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>

#include <stdexcept>

namespace {
constexpr int kLogoAncho = 220;
constexpr int kLogoAlto = 90;
} // namespace

Tffichacompania::Tffichacompania(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    struct Def {
        const char* etiqueta;
        const char* campo;
        QLineEdit** edit;
    };
    // Each entry drives both layout and binding: the label, the column the edit writes, and the
    // member that receives the edit. Column names are used exactly as written, COM_NOMBRE
    // included.
    const Def defs[] = {
        {"Código:", "COMP_COD", &ECodigo},        {"Nombre:", "COM_NOMBRE", &ENombre},
        {"N.I.T.:", "COMP_NIT", &ENit},           {"Dirección:", "COMP_DIR", &EDireccion},
        {"Teléfonos:", "COMP_TELS", &ETelefonos}, {"Encabezado:", "COMP_ENCABEZADO", &EEncabezado}};
    int fila = 0;
    for (const Def& d : defs) {
        auto* e = new QLineEdit;
        const QString campo = QString::fromLatin1(d.campo);
        e->setObjectName(campo);
        *d.edit = e;
        auto* l = new QLabel(QString::fromUtf8(d.etiqueta));
        l->setBuddy(e);
        grid->addWidget(l, fila, 0, Qt::AlignRight);
        grid->addWidget(e, fila, 1, 1, 2);
        campos_.emplace_back(e, campo);
        // isModified keeps an edit that was only passed through, or one that editingFinished
        // reports again, from writing anything.
        connect(e, &QLineEdit::editingFinished, this, [this, e, campo] {
            if (e->isModified())
                protectIn(this, [&] { escribe(e, campo); });
        });
        ++fila;
    }
    ECodigo->setMaximumWidth(70);
    grid->addWidget(new QLabel(QStringLiteral("Logo:")), fila, 0, Qt::AlignRight | Qt::AlignTop);
    ILogo = new QLabel;
    ILogo->setObjectName(QStringLiteral("COMP_LOGO"));
    ILogo->setFixedSize(kLogoAncho, kLogoAlto);
    ILogo->setFrameStyle(QFrame::Box | QFrame::Sunken);
    ILogo->setAlignment(Qt::AlignCenter);
    ILogo->setCursor(Qt::PointingHandCursor);
    ILogo->setAutoFillBackground(true);
    QPalette pal = ILogo->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(120, 120, 120));
    ILogo->setWordWrap(true);
    ILogo->setPalette(pal);
    ILogo->installEventFilter(this);
    grid->addWidget(ILogo, fila, 1, Qt::AlignLeft);
    // The edits span columns 1 and 2, so they take the spare width; the logo stays in column 1 at
    // its fixed size.
    grid->setColumnStretch(2, 1);
}

// Any of the four dataset signals redraws everything, and the call at the end shows the dataset's
// present state at once.
void Tffichacompania::enlaza(ClientDataSet* dataset) {
    dataset_ = dataset;
    for (auto signal : {&ClientDataSet::layoutChanged, &ClientDataSet::stateChanged})
        connect(dataset, signal, this, &Tffichacompania::muestra);
    connect(dataset, &ClientDataSet::rowChanged, this, &Tffichacompania::muestra);
    connect(dataset, &ClientDataSet::currentChanged, this, &Tffichacompania::muestra);
    muestra();
}

// Example: an open dataset in Browse with one row is put into Edit and true is returned; an empty
// dataset in Browse stays as it is and false is returned, so nothing is written.
bool Tffichacompania::editable() {
    if (!dataset_ || !dataset_->active())
        return false;
    if (dataset_->state() == ClientDataSet::State::Browse && !dataset_->isEmpty())
        dataset_->edit();
    return dataset_->state() == ClientDataSet::State::Edit ||
           dataset_->state() == ClientDataSet::State::Insert;
}

void Tffichacompania::escribe(QLineEdit* edit, const QString& field) {
    // Taken before the dataset goes into edit, which shows the stored values.
    const QString texto = edit->text();
    // With the flag cleared, a redisplay fired by the dataset during edit or setValue refreshes
    // this edit instead of skipping it.
    edit->setModified(false);
    if (!editable())
        return;
    const Value actual = dataset_->value(field);
    // Skips writes that change nothing. Example: stored "ABC" with text "ABC" is skipped, and an
    // empty edit over a null column is skipped as well.
    if (actual.toString() == texto && (texto.isEmpty() || !actual.isNull()))
        return;
    // An emptied edit leaves the column null.
    dataset_->setValue(field, texto.isEmpty() ? Value() : Value(texto));
}

void Tffichacompania::guarda() {
    // Texts first: writing one field may show the values again.
    std::vector<std::pair<QLineEdit*, QString>> pendientes;
    for (const auto& [edit, campo] : campos_)
        if (edit->isModified())
            pendientes.emplace_back(edit, campo);
    // Each write clears its edit's modified flag, so a second guarda with no new typing writes
    // nothing.
    for (const auto& [edit, campo] : pendientes)
        escribe(edit, campo);
}

void Tffichacompania::muestra() {
    // hay is false with no dataset, a closed dataset or no rows; the edits not being typed in are
    // then emptied and the logo shows the prompt.
    const bool hay = dataset_ && dataset_->active() && !dataset_->isEmpty();
    for (const auto& [edit, campo] : campos_) {
        if (hay) {
            const int i = dataset_->fieldIndex(campo);
            // The limit comes from the column's declared size; a missing column or a size of zero
            // leaves the edit's limit as it was.
            if (i >= 0 && dataset_->field(i).size > 0)
                edit->setMaxLength(dataset_->field(i).size);
        }
        if (edit->isModified())
            continue; // the user is typing in it
        const QString texto = hay ? dataset_->value(campo).toString() : QString();
        // Text is set only when it differs, because setText also moves the cursor and clears the
        // modified flag.
        if (edit->text() != texto)
            edit->setText(texto);
    }
    QPixmap imagen;
    if (hay) {
        // A null or undecodable column gives a null image, which leads to the prompt text. The
        // picture is scaled into 214×84, 3 pixels inside each side of the 220×90 frame, keeping
        // its aspect ratio.
        const QImage logo = QImage::fromData(dataset_->value(QStringLiteral("COMP_LOGO")).toBytes());
        if (!logo.isNull())
            imagen = QPixmap::fromImage(
                logo.scaled(kLogoAncho - 6, kLogoAlto - 6, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    if (imagen.isNull())
        ILogo->setText(QStringLiteral("Clic para cargar el logo (.bmp)"));
    else
        ILogo->setPixmap(imagen);
}

void Tffichacompania::carga_logo() {
    // A QLabel does not take the focus, so an edit being typed in has not yet signalled
    // editingFinished; its text is written here first.
    guarda();
    const QString archivo = UserDialogs::current().openFileName(
        QStringLiteral("Logo de la compañía"), QStringLiteral("Archivos de mapas de bits (*.bmp)"));
    // An empty file name leaves the logo as it was.
    if (archivo.isEmpty())
        return;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("No se pudo abrir el archivo %1: %2").arg(archivo, f.errorString()).toStdString());
    const QByteArray datos = f.readAll();
    // The file is checked by decoding its contents, whatever its extension; both failures throw to
    // eventFilter, which calls this inside protectIn.
    if (QImage::fromData(datos).isNull())
        throw std::runtime_error(
            QStringLiteral("El archivo %1 no es un mapa de bits válido.").arg(archivo).toStdString());
    // The raw file bytes are stored, not the scaled picture. When the dataset cannot be edited,
    // the file is read and checked but nothing is written.
    if (editable())
        dataset_->setValue(QStringLiteral("COMP_LOGO"), Value(datos));
}

bool Tffichacompania::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ILogo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        protectIn(this, [this] { carga_logo(); });
        // Returning true consumes the release, so the label does nothing more with it; other
        // events and other watched objects go to the base filter.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
