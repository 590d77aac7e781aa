#pragma once

#include "data/Session.h"
#include "ui/Origen.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <set>

class QMdiSubWindow;
class ClientDataSet;
class QueryObject;
class Tfdm;
struct HandOver;

// The base of every screen: keyboard conventions, placement, ownership and
// closing.
//  - Enter in an edit control moves the focus to the next control in tab
//    order (Enteratab); screens may exempt controls. Tab leaves a date editor in one press.
//  - The screen sees keys before its controls (FormKeyDown): function keys
//    act only with none of Shift, Ctrl and Alt held.
//  - Closing cancels a pending record, closes the screen's datasets and
//    destroys the window (FormClose); screens opened by this one close with
//    it, without their own close handling and without saving.
//  - Business screens live in the main window's MDI area; dialogs are modal.
//  - When first shown, every label becomes the buddy of the editor beside it
//    (see ui/Accessibility.h), and a screen that did not put the focus
//    anywhere opens with it in its first editor.
class ScreenBase : public QWidget {
    Q_OBJECT
public:
    // The screen takes its owner's session, or the session it is opened in
    // from the main window. `configure`: wire the screen's datasets to the
    // shared error handling (ConfigurarProviders) once the subclass has built
    // them (see ready()).
    explicit ScreenBase(Origen origen, bool configure = true);
    ~ScreenBase() override;

    // Key map entry: the action runs for the key pressed with exactly the
    // given modifiers (function keys default to none).
    void onKey(int key, std::function<void()> action, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Controls where Enter keeps its own meaning.
    void keepEnter(QWidget* control) { enterExempt_.insert(control); }
    // Called while an Enter is being handled: the focus stays where the
    // handler put it instead of moving on.
    void keepFocus() { keepFocus_ = true; }

    // Shows the screen as an MDI child of the main window (or a top-level
    // window when there is none) and returns its sub-window.
    QMdiSubWindow* showAsChild();
    // Runs the screen as a modal dialog; returns when it closes.
    void execModal();

    // Placement on the main window's client area.
    void placeCentered(int width, int height);
    void placeCascaded(int a, int b);
    // Modal window centred in the client area less 125 pixels of width and 120 of
    // height, rounded up.
    void placeDialog(int width, int height);

    // What the screen works with: user, company, connections, settings,
    // shared data services and hand-over values. A screen opened by another
    // shares its opener's session.
    Session& session() const { return *session_; }
    Tfdm& services() const;
    HandOver& handOver() const { return session_->handOver(); }

    // The provider "P" + stem over `query` and the client dataset "C" + stem
    // it feeds, both owned by the screen; returns the dataset (its provider
    // is dataset->provider()).
    ClientDataSet* makeDataSet(const QString& stem, QueryObject& query);

    ScreenBase* owner() const { return owner_; }
    QMdiSubWindow* subWindow() const { return sub_; }
    bool isModal() const { return modal_; }

    // Closes the screen with its normal close handling.
    void closeScreen();

signals:
    void activated();
    void closed();

protected:
    // Call at the end of the subclass constructor: wires datasets, starts
    // taking the screen's keys (so that no key reaches a screen whose widgets
    // are not built yet), then calls FormCreate-style work the subclass put in
    // created().
    void ready();
    virtual void created() {}
    // Runs before the datasets are closed; return false to keep the screen open.
    virtual bool FormCloseQuery() { return true; }
    virtual void FormActivate() {}
    // Extra close work of the screen (default cancels pending records).
    virtual void FormClose();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool handleKey(QObject* target, class QKeyEvent* key);
    bool isEditControl(QWidget* w) const;
    void closeOwned();
    // Labels become their editors' buddies; the focus goes to the first
    // editor unless the screen put it somewhere.
    void firstShown();

    QPointer<ScreenBase> owner_;
    Session* session_;
    std::set<QPointer<ScreenBase>> owned_;
    std::map<std::pair<int, int>, std::function<void()>> keys_;
    std::set<QWidget*> enterExempt_;
    bool configure_;
    bool closing_ = false;
    bool modal_ = false;
    bool quietClose_ = false;
    bool keepFocus_ = false;
    bool shown_ = false;
    QMdiSubWindow* sub_ = nullptr;
    class QEventLoop* loop_ = nullptr;
};

// Errors raised by a control or a dataset of a screen go to that screen's
// session (logged, shown in the status bar, told); to an error dialog when
// `origin` belongs to no screen.
void reportScreenError(const QObject* origin, const std::exception& error);
// Runs f; an error it raises is reported as above. False when it failed.
bool protectIn(const QObject* origin, const std::function<void()>& f);
