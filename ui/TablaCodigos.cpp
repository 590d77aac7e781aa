/*
 * Builds a screen that edits a whole code table in a grid. Both constructors go through construir.
 * It copies the definition's settings, makes the provider and dataset, the editable grid and a
 * footer with the navigator and the two buttons. It then calls ready() before the dataset is
 * opened. Rows pass through antes_de_grabar_fila when posted. SBGrabarClick posts the current row
 * and applies the batch, closing the window only on success. SBCancelarClick drops everything and
 * closes.
 */
#include "ui/TablaCodigos.h"

#include "data/ClientDataSet.h"
#include "data/DataSetError.h"
#include "data/Provider.h"
#include "data/QueryObject.h"
#include "data/Session.h"
#include "data/TablaEntera.h"
#include "data/dm.h"
#include "ui/DataGrid.h"
#include "ui/GridServices.h"
#include "ui/RecordNavigator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfTablaCodigos::TfTablaCodigos(const Definicion& d, QueryObject& query, Origen owner) : ScreenBase(owner) {
    construir(d, query);
}

// ScreenBase is built first, so session().company() is already available here. The query, named
// "T" + raiz over every row of d.tabla, is owned by the screen through consulta_.
TfTablaCodigos::TfTablaCodigos(const Definicion& d, Origen owner)
    : ScreenBase(owner),
      consulta_(std::make_unique<QueryObject>(QLatin1Char('T') + d.raiz, session().company(),
                                              sentencia_tabla_entera(d.tabla))) {
    construir(d, *consulta_);
}

void TfTablaCodigos::construir(const Definicion& d, QueryObject& query) {
    codigo_ = d.codigo;
    descartarSinCodigo_ = d.descartarSinCodigo;
    seguirTrasRechazo_ = d.seguirTrasRechazo;
    setObjectName(d.nombre);
    setWindowTitle(d.titulo);

    filas = makeDataSet(d.raiz, query);
    proveedor = filas->provider();
    // This runs before each post. Throwing from it keeps the row from being stored.
    filas->beforePost = [this](ClientDataSet& ds) { antes_de_grabar_fila(ds); };

    auto* main = new QVBoxLayout(this);
    DBGrid1 = new DataGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(d.columnas);
    DBGrid1->setDataSet(filas);
    DBGrid1->setEditable(true);
    DBGrid1->setFitColumnsToWidth(true);
    DBGrid1->setHighlightCurrentRow(true);
    DBGrid1->setEnterMovesToNextCell(true);
    if (d.ajustarGrid)
        d.ajustarGrid(*DBGrid1);
    servicios = new GridServices(this, d.servicios);
    servicios->attach(DBGrid1);
    main->addWidget(DBGrid1, 1);

    // The footer layout is kept so that agregar_boton can insert buttons later.
    auto* pie = pie_ = new QHBoxLayout;
    navegador = new RecordNavigator(filas, DBGrid1, RecordNavigator::Edits,
                                    d.filaNuevaAlFinal ? RecordNavigator::NewRow::AtEnd
                                                       : RecordNavigator::NewRow::AtCurrent);
    pie->addWidget(navegador);
    pie->addStretch();
    SBGrabar = new QPushButton(QStringLiteral("F2: Grabar"));
    SBCancelar = new QPushButton(QStringLiteral("Esc: Cancelar"));
    // With no focus policy, a click on a button leaves the focus, and any open cell editor, in the
    // grid.
    for (QPushButton* b : {SBGrabar, SBCancelar}) {
        b->setFocusPolicy(Qt::NoFocus);
        pie->addWidget(b);
    }
    main->addLayout(pie);

    connect(SBGrabar, &QPushButton::clicked, this, [this] { SBGrabarClick(); });
    connect(SBCancelar, &QPushButton::clicked, this, [this] { SBCancelarClick(); });
    onKey(Qt::Key_F2, [this] { SBGrabarClick(); });
    onKey(Qt::Key_Escape, [this] { SBCancelarClick(); });

    // --- creation, in its order
    ready();
    services().protect([this] { filas->open(); }, proveedor);
    DBGrid1->setSearchDelay(session().duracion_busqueda);
    placeCentered(d.ancho, d.alto);
    resize(d.ancho, d.alto);
}

TfTablaCodigos::~TfTablaCodigos() = default;

void TfTablaCodigos::agregar_boton(QPushButton* boton) {
    boton->setFocusPolicy(Qt::NoFocus);
    // Each button is inserted at the current index of SBGrabar, so several buttons end up before
    // it in the order they were added.
    pie_->insertWidget(pie_->indexOf(SBGrabar), boton);
}

// A null code or one of only spaces, such as "  ", counts as missing. The row's edit is cancelled
// and OperationAborted is thrown. reportScreenError ignores that exception, so nothing is shown.
void TfTablaCodigos::antes_de_grabar_fila(ClientDataSet& ds) {
    if (!descartarSinCodigo_)
        return;
    const Value codigo = ds.value(codigo_);
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty()) {
        ds.cancel();
        throw OperationAborted(); // dropped without a word
    }
}

// Without this override, ScreenBase's Enter handling would move the focus out of the grid.
bool TfTablaCodigos::eventFilter(QObject* watched, QEvent* event) {
    // Enter belongs to the grid and its cell editors: it moves to the next
    // cell instead of leaving the grid. In a cell being typed in it first
    // stores the cell.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && w && DBGrid1->viewport()->isAncestorOf(w) &&
            !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // The typed text is stored before a plain Return is sent to the grid itself, whose
            // Enter moves to the next cell. Returning true keeps the key from reaching ScreenBase.
            DBGrid1->commitEditedCell();
            QKeyEvent next(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(DBGrid1, &next);
            return true;
        }
        // Enter on the grid or its other children bypasses ScreenBase's handling and reaches the
        // grid normally.
        if (enter && w && (w == DBGrid1 || DBGrid1->isAncestorOf(w)))
            return QWidget::eventFilter(watched, event);
    }
    return ScreenBase::eventFilter(watched, event);
}

// An inactive dataset returns false and leaves the window open.
bool TfTablaCodigos::SBGrabarClick() {
    if (!filas->active())
        return false;
    bool grabado = false;
    services().protect(
        [this, &grabado] {
            DBGrid1->commitEditedCell(); // the cell being typed counts
            try {
                filas->post();
            } catch (const OperationAborted&) {
                // After antes_de_grabar_fila has dropped a row, the dataset is back in Browse, so
                // saving goes on. A row still in Edit or Insert was refused, and rethrowing leaves
                // grabado false.
                if (filas->state() != ClientDataSet::State::Browse)
                    throw; // the row was refused and the user told: nothing is sent
                // a row without code was dropped; the others are sent
            }
            // one batch that goes on past refused rows (each one reported after
            // it), or that stops at the first
            grabado = filas->applyUpdates(seguirTrasRechazo_ ? -1 : 0) == 0;
        },
        proveedor);
    if (grabado)
        closeScreen();
    return grabado;
}

void TfTablaCodigos::SBCancelarClick() {
    // The current row's edit is cancelled before the pending batch is dropped. The window closes
    // even when the dataset never opened.
    if (filas->active()) {
        filas->cancel();
        filas->cancelUpdates();
    }
    closeScreen();
}
