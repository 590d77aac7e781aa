#pragma once

// What the patient entry tests share: the data modules over a fresh demo
// company, scripted dialogs, stand-ins for the screens the patient screens
// open, and typing helpers that go through the real controls.
#include "data/ClientDataSet.h"
#include "tests/support/CompanyTest.h"

#include <QComboBox>
#include <QLineEdit>

class FichaPaciente : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        pantallas::registrar(QStringLiteral("Fciudades"),
                             [this](Origen) { abiertas << QStringLiteral("Fciudades"); });
        pantallas::registrar(QStringLiteral("Fpaises"),
                             [this](Origen) { abiertas << QStringLiteral("Fpaises"); });
    }

    // Shows a screen as the active window, as the user would meet it.
    template <class S> S* mostrar(S* s) { return show(s); }
    // Changes a setting of the third party screens (before the screen opens).
    void ajustar(const QString& propiedad, const QString& valor) {
        dm.ejecutar(QStringLiteral(
                        "update configuracion set conf_valor = '%1' where conf_modulo = 'CONTABILIDAD' and "
                        "conf_categoria = 'TERCEROS' and conf_propiedad = '%2'")
                        .arg(valor, propiedad));
        dm.cargue_configuracion();
    }
    // Types into an editor and presses Enter, as at the desk.
    static void escribir(QLineEdit* e, const QString& texto) { typeInto(e, texto); }
    // Picks the row that stores `codigo`, as a click in the list would.
    static void elegir(QComboBox* c, const QString& codigo) {
        c->setFocus();
        const int i = c->findData(codigo);
        ASSERT_GE(i, 0) << codigo.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    Value valor(const QString& sql) { return dm.valor(sql); }
    qint64 cuantos(const QString& sql) { return count(sql); }

    QStringList abiertas;
};
