#include "ui/ScreenBase.h"

#include "common/GuardedApplication.h"
#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/DataSetError.h"
#include "data/ErrorTranslator.h"
#include "data/Provider.h"
#include "data/dm.h"
#include "ui/Accessibility.h"
#include "ui/MdiHost.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr Qt::KeyboardModifiers kHeld = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
}

Origen::Origen(ScreenBase* owner) : owner_(owner) {
    if (!owner)
        throw std::logic_error("a screen opened by another needs its owner");
    session_ = &owner->session();
}

ScreenBase::ScreenBase(Origen origen, bool configure)
    : QWidget(nullptr), owner_(origen.owner()), session_(&origen.session()), configure_(configure) {
    if (owner_)
        owner_->owned_.insert(this);
    accessibility::install();
}

ScreenBase::~ScreenBase() {
    if (owner_)
        owner_->owned_.erase(this);
}

Tfdm& ScreenBase::services() const { return session_->services(); }

ClientDataSet* ScreenBase::makeDataSet(const QString& stem, QueryObject& query) {
    auto* provider = new Provider(QStringLiteral("P") + stem, query, this);
    auto* dataset = new ClientDataSet(QStringLiteral("C") + stem, this);
    dataset->setProvider(provider);
    return dataset;
}

void ScreenBase::ready() {
    if (configure_ && session_)
        services().ConfigurarProviders(this);
    qApp->installEventFilter(this); // once, however often a screen is made ready
    created();
}

void ScreenBase::onKey(int key, std::function<void()> action, Qt::KeyboardModifiers modifiers) {
    keys_[{key, int(modifiers & kHeld)}] = std::move(action);
}

bool ScreenBase::isEditControl(QWidget* w) const {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

bool ScreenBase::handleKey(QObject* target, QKeyEvent* key) {
    int code = key->key();
    if (code == Qt::Key_Enter)
        code = Qt::Key_Return;
    const int mods = int(key->modifiers() & kHeld);
    auto it = keys_.find({code, mods});
    if (it != keys_.end()) {
        auto action = it->second; // the action may close and destroy the screen
        action();
        return true;
    }
    // A date is one stop in the tab order: Tab leaves it rather than moving
    // between its day, month and year.
    const bool tab = code == Qt::Key_Tab && mods == 0;
    const bool backtab = code == Qt::Key_Backtab && (mods == 0 || mods == Qt::ShiftModifier);
    if (tab || backtab) {
        auto* w = qobject_cast<QWidget*>(target);
        if (w && !qobject_cast<QDateTimeEdit*>(w) && qobject_cast<QDateTimeEdit*>(w->parentWidget()))
            w = w->parentWidget();
        if (qobject_cast<QDateTimeEdit*>(w)) {
            if (tab)
                focusNextChild();
            else
                focusPreviousChild();
            return true;
        }
    }
    // Enteratab: Enter in an edit control, or on a check box or a choice among
    // several, goes on to the next control.
    if (code == Qt::Key_Return && mods == 0) {
        auto* w = qobject_cast<QWidget*>(target);
        // an editable combo's line edit stands for the combo itself
        if (w && qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
            w = w->parentWidget();
        const bool opcion = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
        if (w && (isEditControl(w) || opcion) && !enterExempt_.count(w)) {
            // The control's value is taken first, as leaving it would.
            keepFocus_ = false;
            QPointer<ScreenBase> self(this);
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w))
                QMetaObject::invokeMethod(w, "editingFinished");
            else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
                QMetaObject::invokeMethod(combo->lineEdit(), "editingFinished");
            if (self && !keepFocus_)
                focusNextChild();
            return true;
        }
    }
    return false;
}

bool ScreenBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !closing_) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)) && w->isEnabled()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (handleKey(watched, key))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScreenBase::firstShown() {
    accessibility::pairLabels(this);
    // A screen that names no field of its own to start in starts in its
    // first editor.
    if (focusWidget())
        return;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && accessibility::isEditor(w) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isEnabled() && !w->isHidden()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool ScreenBase::event(QEvent* event) {
    if (event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        firstShown();
    }
    if (event->type() == QEvent::WindowActivate && !sub_) {
        FormActivate();
        emit activated();
    }
    return QWidget::event(event);
}

QMdiSubWindow* ScreenBase::showAsChild() {
    MdiHost* host = MdiHost::instance();
    if (!host || !host->mdiArea()) {
        show();
        return nullptr;
    }
    sub_ = host->mdiArea()->addSubWindow(this);
    sub_->setAttribute(Qt::WA_DeleteOnClose);
    sub_->setWindowTitle(windowTitle());
    const QRect wanted = geometry();
    sub_->setGeometry(wanted);
    connect(host->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w && w == sub_ && !closing_) {
            FormActivate();
            emit activated();
        }
    });
    sub_->show();
    sub_->setGeometry(wanted);
    // Opened while the main window is not the active one (a question just
    // answered, whose window the window manager has yet to give back): when
    // the main window is active again the MDI area would bring back the
    // screen that was active before the question, in front of this one.
    // This screen is the one the user asked for, so it takes the front then.
    QWidget* main = host->mdiArea()->window();
    if (!main->isActiveWindow()) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(qApp, &QGuiApplication::focusWindowChanged, sub_, [this, main, once](QWindow* w) {
            if (!w || w != main->windowHandle())
                return;
            QObject::disconnect(*once);
            if (sub_ && !closing_)
                sub_->mdiArea()->setActiveSubWindow(sub_);
        });
    }
    return sub_;
}

void ScreenBase::execModal() {
    modal_ = true;
    setWindowFlag(Qt::Dialog, true);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<ScreenBase> self(this);
    QEventLoop loop;
    loop_ = &loop;
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    if (self)
        loop_ = nullptr;
}

void ScreenBase::placeCentered(int width, int height) {
    MdiHost* host = MdiHost::instance();
    resize(width, height);
    if (!host)
        return;
    const QSize c = host->clientSize();
    // a window larger than the area starts at its corner
    move(std::max(0, int(std::ceil((c.width() - width - 125) / 2.0))),
         std::max(0, int(std::ceil((c.height() - height - 120) / 2.0))));
}

void ScreenBase::placeCascaded(int a, int b) {
    MdiHost* host = MdiHost::instance();
    if (!host)
        return;
    const QSize c = host->clientSize();
    const int n = host->childCount();
    setGeometry(b * n, a * n, c.width() - b * n - 130, c.height() - a * n - 120);
}

void ScreenBase::placeDialog(int width, int height) {
    resize(width, height);
    QRect area;
    auto* host = MdiHost::instance();
    if (auto* main =
            host && host->mdiArea() ? qobject_cast<QMainWindow*>(host->mdiArea()->window()) : nullptr) {
        const QRect client = MdiHost::clientArea(*main);
        area = QRect(main->mapToGlobal(client.topLeft()), client.size());
    } else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    move(area.x() + int(std::ceil((area.width() - 125 - width) / 2.0)),
         area.y() + int(std::ceil((area.height() - 120 - height) / 2.0)));
}

void ScreenBase::FormClose() {
    for (ClientDataSet* ds : findChildren<ClientDataSet*>())
        if (ds->state() == ClientDataSet::State::Edit || ds->state() == ClientDataSet::State::Insert)
            ds->cancel();
}

void ScreenBase::closeOwned() {
    auto owned = owned_;
    for (const QPointer<ScreenBase>& s : owned) {
        if (!s)
            continue;
        s->quietClose_ = true;
        s->closeScreen();
    }
}

void ScreenBase::closeScreen() {
    if (sub_)
        sub_->close();
    else
        close();
}

void ScreenBase::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    if (!quietClose_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    closing_ = true;
    closeOwned();
    if (!quietClose_)
        FormClose();
    for (ClientDataSet* ds : findChildren<ClientDataSet*>())
        ds->close();
    emit closed();
    event->accept();
    if (loop_)
        loop_->exit(0);
    if (!sub_ && !modal_)
        deleteLater(); // a modal dialog belongs to whoever ran it
}

namespace {
// The screen `origin` belongs to: itself, or the nearest screen among its
// parents.
const ScreenBase* screenOf(const QObject* origin) {
    for (const QObject* o = origin; o; o = o->parent())
        if (auto* s = qobject_cast<const ScreenBase*>(o))
            return s;
    return nullptr;
}
} // namespace

void reportScreenError(const QObject* origin, const std::exception& error) {
    if (dynamic_cast<const OperationAborted*>(&error))
        return; // already reported by the dataset's own handler
    if (const ScreenBase* screen = screenOf(origin))
        screen->services().ENoManejada(const_cast<QObject*>(origin), error);
    else if (GuardedApplication::hasHandler())
        GuardedApplication::report(error); // the program's handling of errors no screen caught
    else
        UserDialogs::current().error(ErrorTranslator::unhandledMessage(error));
}

bool protectIn(const QObject* origin, const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        reportScreenError(origin, e);
        return false;
    }
}
