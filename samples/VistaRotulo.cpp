/*
 * Builds the label preview. A single-shot timer gathers requests into one redraw. The redraw reads
 * the format from the source function, lays it out with the printing code into a fresh report
 * document, and keeps that document or the error text. The paint handler then draws the document's
 * first page, scaled into the widget.
 */
#include "samples/VistaRotulo.h"

#include "print/ReportCanvas.h"
#include "print/ReportPainter.h"
#include "samples/RotuloMuestra.h"

#include <QDate>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

VistaRotulo::VistaRotulo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("VistaRotulo"));
    // Being single-shot, each solicitar() restarts the 150 ms wait, so only the last request of a
    // burst fires redibujar.
    timer_.setSingleShot(true);
    timer_.setInterval(kDemoraMs);
    connect(&timer_, &QTimer::timeout, this, &VistaRotulo::redibujar);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

VistaRotulo::~VistaRotulo() = default;

QList<FilaRotulo> VistaRotulo::filas_ejemplo() {
    FilaRotulo f;
    f.nit = QStringLiteral("1234567890");
    f.nombre = QStringLiteral("PACIENTE DE EJEMPLO");
    f.idhis = QStringLiteral("HC-0001");
    f.codexa = 1;
    f.nomexa = QStringLiteral("HEMOGRAMA");
    f.obs = QStringLiteral("OBSERVACION DE EJEMPLO");
    f.fecha = QDate::currentDate();
    f.recibio = QStringLiteral("USUARIO");
    f.muestra = 1234567;
    f.tubo = QStringLiteral("Lila · EDTA K2");
    return {f};
}

void VistaRotulo::solicitar() { timer_.start(); }

void VistaRotulo::redibujar() {
    // Stopped here as well, so a direct call also cancels a pending delayed redraw that would draw
    // the same format again.
    timer_.stop();
    // Without a source nothing is laid out, and the previous document and error stay as they are.
    if (!fuente_)
        return;
    ReportDocument documento;
    error_.clear();
    try {
        const FormatoRotulo formato = fuente_();
        // the paper the format asks for, when it gives both sides
        const bool papel = formato.papelAncho && formato.papelAlto && *formato.papelAncho > 0 &&
                           *formato.papelAlto > 0 && *formato.papelAncho <= ReportDocument::largestPage &&
                           *formato.papelAlto <= ReportDocument::largestPage;
        // A side that is missing, zero, negative or above largestPage falls back to the 4 × 2 inch
        // default; for example, a width of 0 gives the default page.
        documento.setPageSize(papel ? QSizeF(*formato.papelAncho, *formato.papelAlto)
                                    : QSizeF(kAnchoDefecto, kAltoDefecto));
        ReportCanvas canvas(documento);
        canvas.resetDefaults();
        RotuloMuestra rotulo(formato, filas_, extras_);
        rotulo.imprime(canvas);
    } catch (const std::exception& e) {
        // a preview never interrupts the editing: the reason is drawn instead
        error_ = QString::fromUtf8(e.what());
    }
    // The document, the counter and the signal are updated after a failure too, so anyone waiting
    // on redibujada sees every pass end.
    documento_ = documento;
    ++dibujos_;
    update();
    emit redibujada();
}

QSize VistaRotulo::sizeHint() const { return {320, 240}; }
QSize VistaRotulo::minimumSizeHint() const { return {160, 120}; }

void VistaRotulo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    const QSizeF pagina = documento_.pageSize();
    // An error, or a page with no size, shows only the error text on the grey background.
    if (!error_.isEmpty() || pagina.width() <= 0 || pagina.height() <= 0) {
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, error_);
        return;
    }
    // the page scaled to fit, centred, with a margin round it
    constexpr int margen = 12;
    // Pixels per page unit: the smaller of the two fits, but never below 0.01. For a 4 × 2 page in
    // a 320 × 240 widget this is min(296/4, 216/2) = min(74, 108) = 74.
    const double ppp = std::max(0.01, std::min((width() - 2.0 * margen) / pagina.width(),
                                               (height() - 2.0 * margen) / pagina.height()));
    const QSizeF tam(pagina.width() * ppp, pagina.height() * ppp);
    const QPointF origen((width() - tam.width()) / 2, (height() - tam.height()) / 2);
    const QRectF hoja(origen, tam);
    // A dark copy of the sheet, offset by 3 pixels, stands behind it as its shadow.
    p.fillRect(hoja.translated(3, 3), QColor(64, 64, 64));
    p.fillRect(hoja, Qt::white);
    // A job without pages still shows the blank sheet.
    if (documento_.pageCount() == 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Clipping, then moving the origin to the sheet's corner, keeps the page drawing inside the
    // sheet and in page coordinates.
    p.setClipRect(hoja);
    p.translate(origen);
    ReportPainter::drawPage(p, documento_.page(0), ppp, ppp);
    p.restore();
}
