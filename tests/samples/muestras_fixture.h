#pragma once

// A company database with the demo rows, the data modules the sample screens
// use, scripted dialogs, and a label printing window that only records which
// sample it was asked for.
#include "tests/support/CompanyTest.h"

class MuestrasTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        pantallas::registrar(QStringLiteral("Fimprmuestra"), [this](Origen, const pantallas::Datos& d) {
            printed << QString::number(pantallas::dato<qint64>(d));
        });
    }

    QStringList printed;
};
