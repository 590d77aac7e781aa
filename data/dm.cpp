/*
 * Gathers a session's two connections, its shared query objects and four module data sets, each
 * client data set reading through a provider over one of those queries. The constructor installs
 * this module's handlers as the program-wide and grid-model error handlers, and the destructor
 * puts the previous ones back, so sessions stack. Errors from screens, providers and client data
 * sets all end in ManejarError, which logs the engine's text to ERRORES.TXT, shows a translated
 * message in the status bar and opens a dialog. The status bar moves between a plain state, a
 * fetching notice and a red warning that fin_advertencia ends. Ad-hoc statements each run in their
 * own transaction, committed before they return.
 */
#include "data/dm.h"

#include "common/ConfigFiles.h"
#include "common/GuardedApplication.h"
#include "common/SqlText.h"
#include "common/UserDialogs.h"
#include "data/DataSetError.h"
#include "data/DataSetModel.h"
#include "data/DbError.h"
#include "data/ErrorTranslator.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/StatusBarHost.h"

#include <QDateTime>
#include <QFile>

// Members are built in the order the class declares them, not in this list's order: the
// connections come before the query objects that take them, the queries before their providers,
// and the providers before the client data sets. TMensajes starts with ID bound to the text "0".
Tfdm::Tfdm(QObject* parent)
    : QObject(parent), QBorrar(QStringLiteral("QBorrar"), Zentavo),
      QValida(QStringLiteral("QValida"), Zentavo), TUsracceso(QStringLiteral("TUsracceso"), Zentavo),
      QMensajes(QStringLiteral("QMensajes"), Zentavo), QLeermensaje(QStringLiteral("QLeermensaje"), Zentavo),
      TMensajes(QStringLiteral("TMensajes"), Zentavo,
                QStringLiteral("SELECT * FROM MENSAJERIA WHERE MENS_ID = :ID"),
                {{QStringLiteral("ID"), Value(QStringLiteral("0"))}}),
      QConfiguracion(QStringLiteral("QConfiguracion"), Zentavo,
                     QStringLiteral("SELECT * FROM CONFIGURACION")),
      TNomcampos(QStringLiteral("TNomcampos"), Zentavo, QStringLiteral("SELECT * FROM NOMBRES_CAMPOS")),
      QAccesous(QStringLiteral("QAccesous"), Zentavo,
                QStringLiteral("select acus_si from acceso_usuario where user_cod = :USUARIO and "
                               "acus_modulo = :MODULO and acus_opcion = :OPCION")),
      QValiduser(QStringLiteral("QValiduser"), ConGeneral),
      QUsermensaje(QStringLiteral("QUsermensaje"), ConGeneral),
      QAcceso(QStringLiteral("QAcceso"), ConGeneral),
      TCompania(QStringLiteral("TCompania"), ConGeneral, QStringLiteral("SELECT * FROM COMPANIA")),
      TTipodoc(QStringLiteral("TTipodoc"), Zentavo,
               QStringLiteral("SELECT * FROM TIPO_DOCUMENTO ORDER BY TIDO_NOMLARGO")),
      QPrefijos(QStringLiteral("QPrefijos"), Zentavo),
      Tformatos(QStringLiteral("Tformatos"), Zentavo, QStringLiteral("SELECT * FROM FORMATOS")),
      QImprdoc(QStringLiteral("QImprdoc"), Zentavo), QCuentas(QStringLiteral("QCuentas"), Zentavo),
      QPuc(QStringLiteral("QPuc"), Zentavo),
      TCuentas(QStringLiteral("TCuentas"), Zentavo, QStringLiteral("SELECT * FROM CUENTAS")),
      PConfiguracion(QStringLiteral("PConfiguracion"), QConfiguracion, this),
      PNomcampos(QStringLiteral("PNomcampos"), TNomcampos, this),
      PCompania(QStringLiteral("PCompania"), TCompania, this),
      PAccesous(QStringLiteral("PAccesous"), QAccesous, this),
      CConfiguracion(QStringLiteral("CConfiguracion"), this), CNomcampos(QStringLiteral("CNomcampos"), this),
      CCompania(QStringLiteral("CCompania"), this), CAccesous(QStringLiteral("CAccesous"), this) {
    ConGeneral.setTrimChar(false);
    // Ties each module data set to the provider over its query, so that opening the data set reads
    // through that provider.
    CConfiguracion.setProvider(&PConfiguracion);
    CNomcampos.setProvider(&PNomcampos);
    CCompania.setProvider(&PCompania);
    CAccesous.setProvider(&PAccesous);
    registros_paquete = 1000;
    // The program-wide handler of errors no screen caught: the newest
    // session's, until it ends.
    previousHandler_ =
        GuardedApplication::setHandler([this](const std::exception& e) { ENoManejada(nullptr, e); });
    // The previous model handler is kept so that the destructor can give it back.
    previousModelHandler_ =
        DataSetModel::setErrorHandler([](const std::exception& e) { GuardedApplication::report(e); });
}

// Restoring the saved handlers returns error handling to whatever was installed before this
// session.
Tfdm::~Tfdm() {
    CConfiguracion.close();
    CNomcampos.close();
    CCompania.close();
    CAccesous.close();
    GuardedApplication::setHandler(std::move(previousHandler_));
    DataSetModel::setErrorHandler(std::move(previousModelHandler_));
}

// ---------------------------------------------------------------- configuration

void Tfdm::cargue_configuracion() {
    // Closing first makes open re-read CONFIGURACION, so a later call picks up changed settings.
    // The move to the last row makes the data set reach its end, so the rows that configuracion
    // scans by index are there.
    if (CConfiguracion.active())
        CConfiguracion.close();
    CConfiguracion.open();
    CConfiguracion.last();
}

// Scans the cached rows in order and returns CONF_VALOR of the first row whose module, category
// and property all match exactly, case included. When the cache is closed or nothing matches, the
// user gets an error dialog and the result is an empty string, which callers that convert it must
// expect.
QString Tfdm::configuracion(const QString& mod, const QString& categoria, const QString& propiedad) {
    if (CConfiguracion.active()) {
        const int m = CConfiguracion.fieldIndex(QStringLiteral("CONF_MODULO"));
        const int c = CConfiguracion.fieldIndex(QStringLiteral("CONF_CATEGORIA"));
        const int p = CConfiguracion.fieldIndex(QStringLiteral("CONF_PROPIEDAD"));
        const int v = CConfiguracion.fieldIndex(QStringLiteral("CONF_VALOR"));
        for (int row = 0; row < CConfiguracion.recordCount(); ++row) {
            if (CConfiguracion.valueAt(row, m).toString() == mod &&
                CConfiguracion.valueAt(row, c).toString() == categoria &&
                CConfiguracion.valueAt(row, p).toString() == propiedad)
                return CConfiguracion.valueAt(row, v).toString();
        }
    }
    UserDialogs::current().error(QStringLiteral("No se encontró la configuración ") + propiedad);
    return {};
}

// ---------------------------------------------------------------- wiring and errors

void Tfdm::ConfigurarProviders(QObject* component) {
    // Descends into any child that has children of its own, unless it is a client data set; such a
    // parent is not configured itself, even if it is a provider. Childless providers get the
    // update-error hook, and childless client data sets get the packet size, the fetch-notice
    // hooks and the error hooks.
    for (QObject* child : component->children()) {
        if (!child->children().isEmpty() && !qobject_cast<ClientDataSet*>(child)) {
            ConfigurarProviders(child);
            continue;
        }
        if (auto* p = qobject_cast<Provider*>(child)) {
            p->onUpdateError = [this](Provider& provider, ClientDataSet& ds, const std::exception& e) {
                ManejarError(&provider, &ds, e);
            };
        } else if (auto* c = qobject_cast<ClientDataSet*>(child)) {
            // Every client data set found fetches registros_paquete rows per packet, which is 1000
            // unless changed before this call.
            c->packetRecords = registros_paquete;
            c->beforeFetch = [this](ClientDataSet&) { mostrar_mensaje(); };
            c->afterFetch = [this](ClientDataSet&) { quitar_mensaje(); };
            // One handler serves edit, post and delete errors: it reports the error and answers
            // Abort.
            auto handler = [this](ClientDataSet& ds, const std::exception& e) {
                return ManejarClientError(ds, e);
            };
            c->onEditError = handler;
            c->onPostError = handler;
            c->onDeleteError = handler;
        }
    }
}

void Tfdm::ENoManejada(QObject* sender, const std::exception& error) {
    // OperationAborted errors are dropped silently, with no log, no status text and no dialog.
    if (dynamic_cast<const OperationAborted*>(&error))
        return;
    // Only a Provider sender keeps its identity. Any other sender, or none, becomes null, so the
    // error takes the unhandled branch of ManejarError.
    ManejarError(qobject_cast<Provider*>(sender), nullptr, error);
}

// Always answers Abort after reporting, so the data set gives up the failing edit, post or delete.
ErrorAction Tfdm::ManejarClientError(ClientDataSet& dataset, const std::exception& error) {
    ManejarError(nullptr, &dataset, error);
    return ErrorAction::Abort;
}

void Tfdm::ManejarError(Provider* sender, ClientDataSet* dataset, const std::exception& error) {
    ManejarError(sender, dataset, error, QString());
}

void Tfdm::ManejarError(Provider* sender, ClientDataSet* dataset, const std::exception& error,
                        const QString& contexto) {
    // The log keeps the engine's own words; the user reads the Spanish message, in the dialog
    // and in the status bar alike.
    const QString m = ErrorTranslator::rawText(error);
    // Logged before any message is built, so the raw text reaches the log even if translating or
    // showing it fails later.
    appendErrorLog(m);
    const auto namer = [this](const QString& c) { return nombre_campo(c); };
    QString text;
    // There are three cases. With a data set and a provider, the message names the provider
    // query's display table. With a data set alone, a red warning shows the raw text and the
    // client message follows. With neither, or a provider alone, the unhandled-error message is
    // used.
    if (dataset && sender)
        text = ErrorTranslator::providerMessage(error, sender->query().displayTable(), namer);
    else if (dataset) {
        try {
            mostrar_advertencia(dataset->name() + QStringLiteral(": ") + m);
        } catch (const std::exception& e) {
            // The nested call has neither a data set nor a sender, so it takes the unhandled
            // branch and cannot recurse again; the outer call then goes on.
            ManejarError(nullptr, nullptr, e); // a bad warning duration in the settings
        }
        text = ErrorTranslator::clientMessage(error, *dataset, namer);
    } else
        text = ErrorTranslator::unhandledMessage(error);
    // Only the data-set-alone case skips this, because mostrar_advertencia has already set the
    // bar's notice.
    if (statusBar_ && !(dataset && !sender)) // a client data set's warning is already there
        statusBar_->setNoticeText(text);
    UserDialogs::current().beep();
    // contexto is joined with no separator, so callers put their own spacing at its end.
    UserDialogs::current().error(contexto + text);
}

void Tfdm::appendErrorLog(const QString& text) {
    // Without the diraplicacion hook, the path becomes "/ERRORES.TXT". If the file cannot be
    // opened, the error goes unlogged and handling continues.
    const QString dir = diraplicacion ? diraplicacion() : QString();
    QFile file(dir + QStringLiteral("/ERRORES.TXT"));
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Each entry is one CRLF-ended line of date, time, user code and raw message, separated by
    // commas and written as UTF-8. Commas inside the message are not escaped.
    const QString line = sqltext::dateText(now.date()) + QLatin1Char(',') + sqltext::timeText(now.time()) +
                         QLatin1Char(',') + session.cod_usuario + QLatin1Char(',') + text +
                         QStringLiteral("\r\n");
    file.write(line.toUtf8());
}

// Opens the names table on every call, fetches all of it and returns DESCRIPCION from the first
// row whose NOMBRE equals column. For example, "ARTI_DES" becomes that row's description. The
// column name itself is returned when no row matches or the table cannot be read.
QString Tfdm::nombre_campo(const QString& column) {
    QString result = column;
    try {
        CNomcampos.open();
        const int n = CNomcampos.fieldIndex(QStringLiteral("NOMBRE"));
        const int d = CNomcampos.fieldIndex(QStringLiteral("DESCRIPCION"));
        CNomcampos.fetchAll();
        for (int row = 0; row < CNomcampos.recordCount(); ++row)
            if (CNomcampos.valueAt(row, n).toString() == column) {
                result = CNomcampos.valueAt(row, d).toString();
                break;
            }
    } catch (const std::exception&) {
        // without the names table the column name itself is shown
    }
    // Closed on every path, including after a caught error, so the next call opens the table
    // afresh.
    CNomcampos.close();
    return result;
}

// Returns false both for reported errors and for OperationAborted, which ENoManejada drops
// silently; callers can tell only that f did not finish.
bool Tfdm::protect(const std::function<void()>& f, QObject* sender) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ENoManejada(sender, e);
        return false;
    }
}

// ---------------------------------------------------------------- rights, notices, printers

bool Tfdm::valide_acceso(const QString& mod, int opcion) {
    // Administrators pass without any query.
    if (session.es_administrador)
        return true;
    // Closing first lets the new parameter values take effect when the data set reopens.
    CAccesous.close();
    CAccesous.setParam(QStringLiteral("USUARIO"), Value(session.cod_usuario));
    CAccesous.setParam(QStringLiteral("MODULO"), Value(mod));
    CAccesous.setParam(QStringLiteral("OPCION"), Value(opcion));
    CAccesous.open();
    // Access is granted only when a row exists and its first field is exactly "S". No row, "N" or
    // a lower-case "s" all deny.
    return !CAccesous.isEmpty() && CAccesous.value(0).toString() == QStringLiteral("S");
}

void Tfdm::mostrar_advertencia(const QString& text) {
    // The beep sounds even when no status bar is attached.
    UserDialogs::current().beep();
    // The duration is read anew for each warning and counted in tenths of a second. The poll
    // restarts at d*100 ms, so a setting of 30 keeps the warning for about 3 seconds. toInt throws
    // on a non-integer setting, which ManejarError catches around its own call.
    const int d = Value(configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                      QStringLiteral("DURACION DE LAS ADVERTENCIAS")))
                      .toInt();
    if (!statusBar_)
        return;
    statusBar_->restartMessagePoll(d * 100);
    statusBar_->setNoticeText(QStringLiteral("Advertencia: ") + text);
    statusBar_->setBarColor(Qt::red);
    // warning_ stops quitar_mensaje from clearing the red bar until fin_advertencia runs.
    warning_ = true;
}

bool Tfdm::fin_advertencia() {
    if (!warning_ || !statusBar_)
        return false;
    warning_ = false;
    statusBar_->setBarColor(statusBar_->buttonFaceColor());
    statusBar_->setNoticeText(QString());
    statusBar_->restartMessagePoll(kPollInterval);
    statusBar_->repaintMain();
    return true;
}

void Tfdm::mostrar_mensaje() {
    // The fetching notice appears only over a plain bar, so it never covers a red warning or a
    // notice that is already showing.
    if (!statusBar_ || statusBar_->barColor() != statusBar_->buttonFaceColor())
        return;
    statusBar_->setNoticeText(QStringLiteral("Solicitando información. Espere un momento..."));
    statusBar_->setBarColor(statusBar_->skinGlobalColor());
    statusBar_->repaintMain();
}

void Tfdm::quitar_mensaje() {
    // Removes only the fetching notice this module put up; a warning, or any other bar color, is
    // left as it is.
    if (!statusBar_ || statusBar_->barColor() != statusBar_->skinGlobalColor() || warning_)
        return;
    statusBar_->setBarColor(statusBar_->buttonFaceColor());
    statusBar_->setNoticeText(QString());
    statusBar_->repaintMain();
}

void Tfdm::nombre_impresora(const QString& logical, QString& result) {
    const QString path = (diraplicacion ? diraplicacion() : QString()) + QStringLiteral("/impresoras.cfg");
    QFile file(path);
    // On failure the path is appended directly after the message text, and result keeps its old
    // value.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        UserDialogs::current().error(QStringLiteral("Error abriendo el archivo") + path);
        return;
    }
    result = configfiles::impresora(file, logical);
}

// ---------------------------------------------------------------- ad-hoc statements

Value Tfdm::valor(const QString& sql, FbConnection* connection) {
    // Each call uses its own transaction on the given connection, or on QBorrar's connection when
    // none is given, and commits it before returning.
    FbConnection& conn = connection ? *connection : QBorrar.connection();
    FbTransaction tx(conn);
    FbStatement stmt(tx, sql);
    // A statement that is not a select is executed and its first output returned; a statement with
    // no outputs gives null.
    if (!stmt.isSelect()) { // an executed procedure: its first output
        const std::vector<Value> out = stmt.execute();
        tx.commit();
        return out.empty() ? Value() : out.front();
    }
    auto cursor = stmt.openCursor();
    Value v;
    // Only the first row is read. A select with no rows, or one that reports no columns, yields
    // null. The cursor is closed before the commit.
    if (cursor->fetch() && !stmt.output().columns().empty())
        v = cursor->value(0);
    cursor->close();
    tx.commit();
    return v;
}

std::vector<Value> Tfdm::valores(const QString& sql, FbConnection* connection) {
    FbConnection& conn = connection ? *connection : QBorrar.connection();
    FbTransaction tx(conn);
    FbStatement stmt(tx, sql);
    auto cursor = stmt.openCursor();
    std::vector<Value> result;
    // Reads every row; a select with no rows gives an empty vector.
    while (cursor->fetch())
        result.push_back(cursor->value(0));
    cursor->close();
    tx.commit();
    return result;
}

void Tfdm::ejecutar(const QString& sql, FbConnection* connection) {
    FbConnection& conn = connection ? *connection : QBorrar.connection();
    FbTransaction tx(conn);
    FbStatement stmt(tx, sql);
    // For statements whose result is not needed; the outputs of execute are discarded.
    stmt.execute();
    tx.commit();
}
