#pragma once

#include "ui/GridColumn.h"
#include "ui/ScreenBase.h"

#include <QString>
#include <QStringList>

#include <vector>

class ClientDataSet;
class DataGrid;
class GridFilterSwitch;
class GridServices;
class RecordNavigator;
class Provider;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The patient search: third parties with their clinical-record number, found
// by identification, name, contact or record number; picked, opened for
// modification, created or deleted. Two modes, fixed when it is created from
// handOver().solo_consulta:
//  - maintenance (opened by the main window): every third party, inactive
//    ones in red, an "Activo" column; a double click modifies;
//  - selection (opened by sample taking): active third parties only; picking
//    a row hands its identification back through handOver().nit_pendiente and
//    closes the window.
// The general third party search (Tfterceros) is the same screen over
// another statement, columns and entry screens (see Variante).
class Tftercerostm : public ScreenBase {
    Q_OBJECT
public:
    explicit Tftercerostm(ScreenBase* owner = nullptr);
    ~Tftercerostm() override;

    // The statement the list starts from; searches append to it.
    static const QString kSentenciaBase;

    // How a search reads the third parties.
    struct Consulta {
        QString base; // the statement searches append to
        QString nit;  // the identification as a condition names it
        // The base statement's from clause; the same led by the search texts
        // (%1: the column of the third parties that carries the text); and the
        // same led by the clinical-record register (empty when the base has no
        // record number).
        QString desde, desdeTextos, desdeHistoria;
    };
    static const Consulta& consultaPacientes();

    // Where the search looks (the radio group "Buscar en:", in its order).
    enum Columna { Identificacion = 0, Nombre = 1, Contacto = 2, Historia = 3 };
    // The column a search looks in and sorts by.
    static QString columna(Columna c);
    // The whole statement of a search: the base statement, one clause per
    // search word (the first four words of `texto` split at every blank; the
    // first always, the others when not empty), then the order. Every word
    // goes in as a quoted literal; in the clauses the identification is
    // named `nit` (by default qualified with the third party table's alias,
    // as the clinical-record register has a column of the same name).
    static QString sentencia_busqueda(const QString& base, Columna c, const QString& texto,
                                      bool cualquierPosicion,
                                      const QString& nit = QStringLiteral("T.terc_nit"));
    // Its clauses alone, joined by "and" (each ends in a blank).
    static QString condiciones_busqueda(Columna c, const QString& texto, bool cualquierPosicion,
                                        const QString& nit);
    // The statement the list reads for a search: the same rows as
    // sentencia_busqueda over the base statement, in the same order. Words
    // looked for anywhere are narrowed by the company's search indexes: in the
    // name or the contact, the list walks the search texts in order, reading
    // only those that hold a word with each piece; in the identification or
    // the record number, it walks the list in order, reading only the rows
    // that hold each piece at one of their positions. Otherwise it is
    // sentencia_busqueda's.
    static QString sentencia_lista(Columna c, const QString& texto, bool cualquierPosicion);
    static QString sentencia_lista(const Consulta& q, Columna c, const QString& texto,
                                   bool cualquierPosicion);

    bool modoMantenimiento() const { return mantenimiento_; }

    // --- actions
    void sbBuscarClick();
    void SBNuevoClick();
    void SBModificarClick();
    void SBBorrarClick();
    void SBSelecClick();
    void SBSalirClick();
    // Reads the list again with its current statement.
    void releer();

    ClientDataSet* CTerceros = nullptr;
    ClientDataSet* CBorrar = nullptr;
    Provider* PTerceros = nullptr;
    Provider* PBorrar = nullptr;

    QButtonGroup* RGBuscar = nullptr; // ids as Columna
    QLineEdit* EBuscar = nullptr;
    QCheckBox* CkDesorden = nullptr;
    QPushButton* sbBuscar = nullptr;
    GridFilterSwitch* ckfiltro = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    RecordNavigator* navegador = nullptr;
    GridServices* servicios = nullptr;
    QPushButton* SBNuevo = nullptr;
    QPushButton* SBModificar = nullptr;
    QPushButton* SBBorrar = nullptr;
    QPushButton* SBSelec = nullptr;
    QPushButton* SBSalir = nullptr;

protected:
    // What sets one search screen apart from the other.
    struct Variante {
        QString nombre; // the screen's name
        Consulta consulta;
        QStringList opciones; // "Buscar en:", ids as Columna
        std::vector<GridColumn> columnas;
        QString columnaActiva;                    // the field whose column is current on activation
        QString pantallaNueva, pantallaModificar; // the entry screens New and Modify open
    };
    Tftercerostm(ScreenBase* owner, const Variante& variante);

    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static Variante variantePacientes();
    void buildLayout();
    void wireSignals();
    void openData();
    QString nitActual() const;
    Variante variante_;
    bool mantenimiento_ = false;
};

// The general third party search ("Fterceros"): any third party, with its
// roles (client, creditor, employee), found by identification, name or
// contact; it opens the general entry screens ("Fnvotercero",
// "Fmodtercero").
class Tfterceros : public Tftercerostm {
    Q_OBJECT
public:
    explicit Tfterceros(ScreenBase* owner = nullptr);
    ~Tfterceros() override;

    static const QString kSentenciaBase;
    static const Consulta& consultaGeneral();

private:
    static Variante varianteGeneral();
};
