#pragma once

// The set-up screen tests share: a fresh demo company database opened
// through the program's data modules, scripted dialogs, an empty screen
// registry, and helpers to read the database and show screens. Tests that
// need a main window add a TestMdiHost.
#include "agenda/dmcrm.h"
#include "common/ScriptedDialogs.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/HandOver.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "patients/dmter.h"
#include "samples/dmips.h"
#include "tests/support/TestDatabases.h"
#include "ui/Pantallas.h"
#include "ui/ScreenBase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

class CompanyTest : public ::testing::Test {
protected:
    void SetUp() override {
        pantallas::olvidar_todas();
        dm.diraplicacion = [this] { return dir.path(); };
        login(firstUser());
        dm.Zentavo.setParam(QStringLiteral("Database"), TestDatabases::freshCompany(dir));
        dm.Zentavo.open();
        dm.cargue_configuracion();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ScreenBase*>(w))
                s->closeScreen();
        settle();
        pantallas::olvidar_todas();
    }

    // The user the database is opened as; a fixture may start as another.
    virtual QString firstUser() const { return QStringLiteral("RECEPCION"); }
    // The user the session belongs to (before the database is opened, it is
    // also the database user).
    void login(const QString& user, bool administrator = false) {
        session().cod_usuario = user;
        session().es_administrador = administrator;
        dm.Zentavo.setParam(QStringLiteral("User_Name"), user);
    }
    Session& session() { return dm.session; }
    HandOver& handOver() { return dm.session.handOver(); }

    // Shows a screen as the active window, as the user meets it.
    template <class S> S* show(S* s) {
        shown = s;
        s->show();
        s->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(s));
        return s;
    }

    // The rows of a select, each one's columns joined by '|'.
    QStringList rows(const QString& sql) {
        QStringList out;
        FbTransaction tx(dm.Zentavo, FbTransaction::Mode::ReadOnly);
        FbStatement st(tx, sql);
        auto cursor = st.openCursor();
        while (cursor->fetch()) {
            QStringList cells;
            for (const Value& v : cursor->values())
                cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
        cursor->close();
        tx.commit();
        return out;
    }
    qint64 count(const QString& sql) { return dm.valor(sql).toInt(); }

    // Types into an editor as at the desk: clears it, types, and presses Enter.
    static void typeInto(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }

    // Lets posted events and deletions run.
    static void settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Tfdm dm;
    Tfdmcrm crm{dm};
    Tfdmter ter{dm};
    TFdmips ips{dm};
    Tfdmcnt cnt{dm};
    QPointer<ScreenBase> shown;
};
