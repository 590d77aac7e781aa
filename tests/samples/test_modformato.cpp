// The label format editor and "Mover Formato" against a real company database
// holding the demo sample-label format (99 / '0000'), driven through their
// editors, grids and keys.
#include "common/SqlText.h"
#include "samples/VistaRotulo.h"
#include "samples/modformato.h"
#include "samples/moverforma.h"
#include "samples/registro_muestras.h"
#include "tests/samples/muestras_fixture.h"
#include "ui/DataGrid.h"
#include "ui/GridServices.h"
#include "ui/RecordNavigator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {
// Test fixture for the format editor and the mover window on the demo format 99/'0000'. It
// registers the real sample screens and then overrides two names. "Fimprmuestra" becomes a
// recorder that appends the requested sample id to `printed`. "Fmoverforma" builds a real
// TFmoverforma and keeps it in `mover`. The helpers below drive grids and editors with keys and
// clicks, the way a user would.
class FormatEditor : public MuestrasTest {
protected:
    void SetUp() override {
        MuestrasTest::SetUp();
        // This runs before the two registrations below so that they replace its entries for those
        // names. The test print case relies on the same rule when it registers its own recorder
        // later.
        registrar_pantallas_muestras();
        // the label printing window only records the sample it was asked for
        pantallas::registrar(QStringLiteral("Fimprmuestra"), [this](Origen, const pantallas::Datos& d) {
            printed << QString::number(pantallas::dato<qint64>(d));
        });
        // The owner is handed on to the mover window. The F5 test relies on this when it expects
        // closing the editor to close the mover too.
        pantallas::registrar(QStringLiteral("Fmoverforma"), [this](Origen owner, const pantallas::Datos& d) {
            mover = new TFmoverforma(owner, pantallas::dato<FormatoElegido>(d));
            mover->show();
        });
    }
    // Opens the editor on format type 99 with the given prefix; '0000' is the seeded demo format.
    // `screen` is a QPointer and may already be null here if the window got rid of itself while
    // loading. Callers therefore check the result before using it.
    Tfmodformato* open(const QString& prefijo = QStringLiteral("0000")) {
        screen = new Tfmodformato(session(), {QStringLiteral("99"), prefijo});
        if (screen)
            screen->show();
        // Lets queued events run, so the grids, the live label and any self-close have happened
        // before the test looks.
        settle();
        return screen;
    }
    // Detail dataset of the printed data elements, the DAFO_ fields that are stored in
    // formato_datos.
    ClientDataSet* datos() const { return screen->CFormato_datos; }
    // Detail dataset of the text and graphic lines, the FOLI_ fields that are stored in
    // formato_lineas.
    ClientDataSet* lineas() const { return screen->CFormato_lineas; }
    // Types into the current cell of a grid as a user does and presses Enter.
    void enterInCell(DataGrid* grid, const QString& text) {
        // The first character goes to the grid itself, which opens the cell editor. That editor
        // then has focus, so the rest of the text is typed into it and Return commits the cell.
        QTest::keyClicks(grid, text.left(1));
        QWidget* editor = grid->focusWidget();
        ASSERT_NE(editor, grid) << "no editor opened";
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Focus has to be on the grid before the cell is set, because enterInCell types into the grid.
    // The column is found by field name, so a change in column order does not break the tests.
    void goTo(DataGrid* grid, int row, const QString& field) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, grid->columnOf(field)));
    }
    // Linear scan over the dataset rows that returns the first row whose field text equals
    // `value`, or -1. Example: rowOf(datos(), "DAFO_DATO", "NIT") gives the NIT element's row for
    // goTo.
    int rowOf(ClientDataSet* ds, const QString& field, const QString& value) const {
        for (int r = 0; r < ds->recordCount(); ++r)
            if (ds->valueAt(r, ds->fieldIndex(field)).toString() == value)
                return r;
        return -1;
    }
    // Replaces what a header editor shows, as typed, and leaves it with Enter.
    static void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        // Selecting everything first makes the typed text replace the old value. An empty `text`
        // would type nothing, so Delete clears the selection instead.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        // Return leaves the editor and moves focus to the next header editor, as the opening test
        // checks.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The navigator's insert button puts the dataset in Insert state with the defaults the editor
    // fills in.
    void newElement(RecordNavigator* nav) { QTest::mouseClick(nav->insert, Qt::LeftButton); }
    // Adds a third party only when its nit is missing, so calling this twice with the same nit
    // does not insert a duplicate.
    qint64 addSample(const QString& nit, const QString& name) {
        if (dm.valor(QStringLiteral("select count(*) from terceros where terc_nit = ") + sqltext::quoted(nit))
                .toInt() == 0)
            dm.ejecutar(QStringLiteral("insert into terceros (terc_nit, terc_nom) values (%1, %2)")
                            .arg(sqltext::quoted(nit), sqltext::quoted(name)));
        // The id comes from the database procedure, the same source the desk uses. It is returned
        // so tests can compare it with the id the print window receives.
        const qint64 id = dm.valor(QStringLiteral("execute procedure cambie_id_tomamues")).toInt();
        dm.ejecutar(QStringLiteral(
                        "insert into toma_muestra (toma_id, toma_nit, toma_nom, toma_examen, toma_nromues) "
                        "values (%1, %2, %3, 1, 1)")
                        .arg(id)
                        .arg(sqltext::quoted(nit), sqltext::quoted(name)));
        return id;
    }
    // Returns the demo format's data elements as "item|dato|posx|posy" rows, ordered by item. Null
    // positions come out empty, for example "15|USUARIO REGISTRO||" for an element added without
    // coordinates.
    QStringList elementos() {
        return rows(QStringLiteral("select dafo_item, dafo_dato, dafo_posx, dafo_posy from formato_datos "
                                   "where tido_cod = 99 and pref_pre = '0000' order by dafo_item"));
    }
    // Reads one column of the '0000' element whose dafo_dato is `dato`. The column name goes into
    // the SQL as written; only `dato` is quoted.
    qint64 valueOf(const QString& column, const QString& dato) {
        return dm
            .valor(QStringLiteral("select ") + column +
                   QStringLiteral(" from formato_datos where pref_pre = '0000' and dafo_dato = ") +
                   sqltext::quoted(dato))
            .toInt();
    }
    // All error dialogs joined by '|' so that one failure message shows them all.
    QString errors() const { return dialogs.errors.join(QLatin1Char('|')); }

    // A QPointer turns null once the window is deleted. Tests use this to see that a screen closed
    // itself.
    QPointer<Tfmodformato> screen;
    QPointer<TFmoverforma> mover;
};
} // namespace

// ---------------------------------------------------------------- opening

TEST_F(FormatEditor, MissingFormatIsReportedAndTheScreenCloses) {
    // One opening scenario: a trace name, the SQL that prepares the database, and the information
    // message the editor must show.
    struct Case {
        const char* name;
        QStringList setup;
        QString message;
    };
    // The cases run in order on the same database. By the second case the first has already
    // emptied everything, so only format 99/'0001' exists. The two messages tell "no format at
    // all" apart from "not the requested one".
    const Case cases[] = {
        {"no format at all",
         {QStringLiteral("delete from formato_datos"), QStringLiteral("delete from formato_lineas"),
          QStringLiteral("delete from formatos")},
         QStringLiteral("Error.No se encuentra el Formato solicitado")},
        {"only other formats",
         {QStringLiteral("insert into formatos (tido_cod, pref_pre, form_font, form_fsize) values (99, "
                         "'0001', 'Arial', 8)"),
          QStringLiteral("delete from formato_datos where pref_pre = '0000'"),
          QStringLiteral("delete from formato_lineas where pref_pre = '0000'"),
          QStringLiteral("delete from formatos where pref_pre = '0000'")},
         QStringLiteral("Formato no encontrado.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& sql : c.setup)
            dm.ejecutar(sql);
        // Cleared on each pass so that only this opening's message is compared.
        dialogs.informations.clear();
        // opened by name, as the main window's button does: nothing is shown
        ASSERT_TRUE(pantallas::abrir(QStringLiteral("Fmodformato"), session()));
        settle();
        EXPECT_EQ(dialogs.informations, QStringList{c.message});
        // Looks through every top-level widget for a visible Tfmodformato left behind.
        bool left = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            left = left || (qobject_cast<Tfmodformato*>(w) && w->isVisible());
        EXPECT_FALSE(left);
    }
}

TEST_F(FormatEditor, OpensOnTheRequestedFormatInEditMode) {
    open();
    ASSERT_TRUE(screen && screen->formato_abierto());
    // The header is put in edit state right after loading, so typing in its editors needs no extra
    // step.
    EXPECT_EQ(screen->CFormatos->state(), ClientDataSet::State::Edit);
    EXPECT_EQ(screen->EDocumento->text(), QStringLiteral("TOMA DE MUESTRAS"));
    EXPECT_EQ(screen->DBEditPrefijo->text(), QStringLiteral("0000"));
    EXPECT_EQ(screen->DBEditFsize->text(), QStringLiteral("8"));
    EXPECT_EQ(screen->DBFont->currentText(), QStringLiteral("Arial")); // kept even where the font is missing
    EXPECT_TRUE(screen->DBCheckPaginas->isChecked());
    EXPECT_EQ(screen->servicios->settings().fileTypes, GridSettings::FileTypes::English);
    EXPECT_EQ(screen->servicios->settings().filterSwitch, QStringLiteral("Filtrar"));
    // the grids show this format's elements, ordered by name and by text
    EXPECT_EQ(datos()->recordCount(), 14);
    EXPECT_EQ(lineas()->recordCount(), 6);
    EXPECT_EQ(datos()->valueAt(0, datos()->fieldIndex(QStringLiteral("DAFO_DATO"))).toString(),
              QStringLiteral("BARRAS"));
    // The last running number used by each kind equals its count here. The next test shows a new
    // element takes that number plus one.
    EXPECT_EQ(screen->item_datos(), 14);
    EXPECT_EQ(screen->item_lineas(), 6);
    // Enter walks the header's editors in order, the check box included
    screen->DBEditNroitems->setFocus();
    QTest::keyClick(screen->DBEditNroitems, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBEditEntrelinea);
    QTest::keyClick(screen->DBEditEntrelinea, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBCheckPaginas);
    QTest::keyClick(screen->DBCheckPaginas, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBEditPapelan);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors().toStdString();
}

// ---------------------------------------------------------------- new elements

TEST_F(FormatEditor, NewElementsTakeTheNextRunningNumbersAndTheHeadersFont) {
    // Keeping items 1 to 7 makes 7 the last running number. Setting the header to Courier 11 shows
    // that new elements take their font from the header.
    dm.ejecutar(QStringLiteral("delete from formato_datos where dafo_item > 7"));
    dm.ejecutar(QStringLiteral("update formatos set form_font = 'Courier', form_fsize = 11"));
    open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->item_datos(), 7);
    // the Dato column offers every name that prints, the sample number's two among them, and
    // still takes any name typed (below)
    QStringList ofrecidos;
    // Each column item is a key and text pair; only the keys, the names stored in DAFO_DATO, are
    // collected.
    for (const auto& [clave, texto] : screen->DBGridDatos->columns().front().items)
        ofrecidos << clave;
    EXPECT_TRUE(ofrecidos.contains(QStringLiteral("NUMERO MUESTRA")));
    EXPECT_TRUE(ofrecidos.contains(QStringLiteral("BARRAS MUESTRA")));
    EXPECT_TRUE(ofrecidos.contains(QStringLiteral("BARRAS")));
    // The second insert gets 9 even though element 8 is not yet in the database, since saving
    // waits for F2. The numbering therefore goes on from the rows held on screen.
    for (int expected : {8, 9}) {
        newElement(screen->NavDatos);
        EXPECT_EQ(datos()->state(), ClientDataSet::State::Insert);
        EXPECT_EQ(datos()->value(QStringLiteral("DAFO_ITEM")).toInt(), expected);
        EXPECT_EQ(datos()->text(QStringLiteral("DAFO_IMPRIME")), QStringLiteral("S"));
        EXPECT_EQ(datos()->text(QStringLiteral("DAFO_REPITE")), QStringLiteral("N"));
        EXPECT_EQ(datos()->value(QStringLiteral("DAFO_INI")).toInt(), 1);
        EXPECT_EQ(datos()->text(QStringLiteral("DAFO_FONT")), QStringLiteral("Courier"));
        EXPECT_EQ(datos()->value(QStringLiteral("DAFO_FSIZE")).toInt(), 11);
        EXPECT_EQ(datos()->text(QStringLiteral("PREF_PRE")), QStringLiteral("0000")); // linked to the header
        enterInCell(screen->DBGridDatos, QStringLiteral("NUEVO%1").arg(expected));
    }
    const int row = datos()->recNo();
    // For the row just typed, one flag column shows checked and the other unchecked, matching the
    // 'S' and 'N' defaults checked above.
    EXPECT_EQ(screen->DBGridDatos->model()->index(row, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(screen->DBGridDatos->model()->index(row, 6).data(Qt::CheckStateRole).toInt(),
              int(Qt::Unchecked));

    // Lines keep their own counter: with 6 demo lines the new one is 7, and its type 'T' is shown
    // as "Texto".
    newElement(screen->NavLineas);
    EXPECT_EQ(lineas()->value(QStringLiteral("FOLI_ITEM")).toInt(), 7);
    EXPECT_EQ(lineas()->text(QStringLiteral("FOLI_TIPO")), QStringLiteral("T"));
    EXPECT_EQ(lineas()->text(QStringLiteral("FOLI_FONT")), QStringLiteral("Courier"));
    EXPECT_EQ(lineas()->value(QStringLiteral("FOLI_FSIZE")).toInt(), 11);
    EXPECT_EQ(screen->DBGridLineas->cellText(lineas()->recNo(), 0), QStringLiteral("Texto"));
    // Cancelling stores nothing. settle lets the window go before the next open.
    screen->SBCancelarClick();
    settle();

    // a format without elements starts both numbers at 1
    dm.ejecutar(QStringLiteral(
        "insert into formatos (tido_cod, pref_pre, form_font, form_fsize) values (99, '0001', 'Arial', 8)"));
    // A header with no elements of its own: both counters start at 1.
    open(QStringLiteral("0001"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(datos()->recordCount(), 0);
    newElement(screen->NavDatos);
    EXPECT_EQ(datos()->value(QStringLiteral("DAFO_ITEM")).toInt(), 1);
    newElement(screen->NavLineas);
    EXPECT_EQ(lineas()->value(QStringLiteral("FOLI_ITEM")).toInt(), 1);
}

// ---------------------------------------------------------------- saving and leaving

TEST_F(FormatEditor, F2SendsHeaderAndElementsInOneBatchAndCloses) {
    open();
    ASSERT_TRUE(screen);
    // A header edit alongside grid edits, to show F2 sends both.
    retype(screen->DBEditFsize, QStringLiteral("10"));
    // an element moved, one deleted, one added; a fixed element retyped
    goTo(screen->DBGridDatos, rowOf(datos(), QStringLiteral("DAFO_DATO"), QStringLiteral("NIT")),
         QStringLiteral("DAFO_POSX"));
    enterInCell(screen->DBGridDatos, QStringLiteral("175"));
    goTo(screen->DBGridDatos, rowOf(datos(), QStringLiteral("DAFO_DATO"), QStringLiteral("OBSERVACION")),
         QStringLiteral("DAFO_DATO"));
    QTest::mouseClick(screen->NavDatos->remove, Qt::LeftButton);
    newElement(screen->NavDatos);
    enterInCell(screen->DBGridDatos, QStringLiteral("USUARIO REGISTRO"));
    goTo(screen->DBGridLineas, rowOf(lineas(), QStringLiteral("FOLI_CADENA"), QStringLiteral("HC:")),
         QStringLiteral("FOLI_CADENA"));
    enterInCell(screen->DBGridLineas, QStringLiteral("Historia:"));

    // With Ctrl held, F2 does nothing: the stored font size stays at 8 and the screen stays open.
    QTest::keyClick(screen->DBGridLineas, Qt::Key_F2, Qt::ControlModifier); // not with Ctrl
    settle();
    ASSERT_TRUE(screen);
    EXPECT_EQ(dm.valor(QStringLiteral("select form_fsize from formatos where pref_pre = '0000'")).toInt(), 8);

    // A plain F2 stores the header and every pending element change, then closes the editor.
    QTest::keyClick(screen->DBGridLineas, Qt::Key_F2);
    settle();
    EXPECT_TRUE(screen.isNull());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors().toStdString();
    EXPECT_EQ(dm.valor(QStringLiteral("select form_fsize from formatos where pref_pre = '0000'")).toInt(),
              10);
    const QStringList stored = elementos();
    EXPECT_EQ(valueOf(QStringLiteral("dafo_posx"), QStringLiteral("NIT")), 175);
    // The added element takes 15, one past the 14 loaded. Its positions were never typed, so they
    // read back empty.
    EXPECT_TRUE(stored.contains(QStringLiteral("15|USUARIO REGISTRO||")));
    EXPECT_EQ(stored.filter(QStringLiteral("|OBSERVACION|")).size(), 0);
    // Retyping a line's text keeps its running number, here 4.
    EXPECT_EQ(rows(QStringLiteral("select foli_item from formato_lineas where foli_cadena = 'Historia:'")),
              QStringList{QStringLiteral("4")});
}

// A refused element must not hold back the rest of the save. The error is shown and the row stays
// on screen for correction.
TEST_F(FormatEditor, RefusedRowIsReportedAndKeptWhileTheRestIsStored) {
    open();
    ASSERT_TRUE(screen);
    // another administrator took the next running number meanwhile
    dm.ejecutar(QStringLiteral("insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato) "
                               "values (99, '0000', 15, 'OTRO')"));
    newElement(screen->NavDatos);
    enterInCell(screen->DBGridDatos, QStringLiteral("FECHA LETRAS"));
    retype(screen->DBEditNroitems, QStringLiteral("3"));
    QTest::mouseClick(screen->SBGrabar, Qt::LeftButton);
    settle();
    ASSERT_FALSE(screen.isNull()); // the refused element stays on screen
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Ya existe el registro en la tabla Formato_datos")});
    // The header change went through despite the refused element.
    EXPECT_EQ(dm.valor(QStringLiteral("select form_nroitems from formatos where pref_pre = '0000'")).toInt(),
              3);
    EXPECT_EQ(screen->CFormatos->state(), ClientDataSet::State::Edit);
    EXPECT_GE(rowOf(datos(), QStringLiteral("DAFO_DATO"), QStringLiteral("FECHA LETRAS")), 0);
}

TEST_F(FormatEditor, LeavingWithoutSavingStoresNothing) {
    const QStringList before = elementos();
    // The two ways out: Esc on a grid, and closing the window. Each is tried on a fresh editor.
    const std::function<void(Tfmodformato*)> closers[] = {
        [](Tfmodformato* s) { QTest::keyClick(s->DBGridDatos, Qt::Key_Escape); },
        [](Tfmodformato* s) { s->close(); },
    };
    for (const auto& leave : closers) {
        open();
        ASSERT_TRUE(screen);
        retype(screen->DBEditFsize, QStringLiteral("12"));
        goTo(screen->DBGridDatos, 0, QStringLiteral("DAFO_POSX"));
        enterInCell(screen->DBGridDatos, QStringLiteral("999"));
        newElement(screen->NavDatos);
        // Leaves a new row half typed, so leaving has to drop an open insert as well as finished
        // edits.
        QTest::keyClicks(screen->DBGridDatos, QStringLiteral("X")); // still being typed
        leave(screen);
        settle();
        EXPECT_TRUE(screen.isNull());
        EXPECT_EQ(elementos(), before);
        EXPECT_EQ(dm.valor(QStringLiteral("select form_fsize from formatos where pref_pre = '0000'")).toInt(),
                  8);
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors().toStdString();
}

// ---------------------------------------------------------------- test print

TEST_F(FormatEditor, F8PrintsTheNewestSampleWithTheFormatAsEdited) {
    QString fsizeSeenByPrinter;
    // Replaces the fixture's recorder so it also reads the font size stored at the moment printing
    // is asked for. This shows F8 stores the edited header before the print window opens.
    pantallas::registrar(QStringLiteral("Fimprmuestra"), [&](Origen, const pantallas::Datos& d) {
        printed << QString::number(pantallas::dato<qint64>(d));
        fsizeSeenByPrinter =
            dm.valor(QStringLiteral("select form_fsize from formatos where pref_pre = '0000'")).toString();
    });
    // With no samples there is nothing to print: F8 only informs.
    dm.ejecutar(QStringLiteral("delete from toma_muestra"));
    open();
    ASSERT_TRUE(screen);
    QTest::keyClick(screen->DBGridDatos, Qt::Key_F8);
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("Debe registrar antes al menos una muestra.")});
    EXPECT_TRUE(printed.isEmpty());

    addSample(QStringLiteral("800001"), QStringLiteral("PRIMERA"));
    // Two samples are added; the print must take the one added last.
    const qint64 newest = addSample(QStringLiteral("800002"), QStringLiteral("SEGUNDA"));
    retype(screen->DBEditFsize, QStringLiteral("9"));
    // Shift+F8 is ignored, like Ctrl+F2 above.
    QTest::keyClick(screen->DBGridDatos, Qt::Key_F8, Qt::ShiftModifier); // not with Shift
    EXPECT_TRUE(printed.isEmpty());
    QTest::keyClick(screen->DBGridDatos, Qt::Key_F8);
    EXPECT_EQ(printed, QStringList{QString::number(newest)});
    EXPECT_EQ(fsizeSeenByPrinter, QStringLiteral("9"));
    // the screen goes on editing the same format
    ASSERT_FALSE(screen.isNull());
    // After a test print the header is still in edit state, so F2 can store further changes.
    EXPECT_EQ(screen->CFormatos->state(), ClientDataSet::State::Edit);
    retype(screen->DBEditFsize, QStringLiteral("7"));
    QTest::keyClick(screen->DBGridDatos, Qt::Key_F2);
    settle();
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(dm.valor(QStringLiteral("select form_fsize from formatos where pref_pre = '0000'")).toInt(), 7);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors().toStdString();
}

// ---------------------------------------------------------------- picture panel

TEST_F(FormatEditor, PictureOfAGraphicElementIsLoadedFromABitmapFile) {
    // A graphic line ('G') as item 7, so double-clicking it can open the picture panel.
    dm.ejecutar(
        QStringLiteral("insert into formato_lineas (tido_cod, pref_pre, foli_item, foli_tipo, foli_posx, "
                       "foli_posy, foli_cadena) values (99, '0000', 7, 'G', 100, 100, 'ZZ')"));
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString bmp = dir.filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    // A file with the bitmap extension but text inside, to exercise the load failure.
    const QString notBmp = dir.filePath(QStringLiteral("nota.bmp"));
    {
        QFile f(notBmp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no es una imagen");
    }
    open();
    ASSERT_TRUE(screen);
    const int row = rowOf(lineas(), QStringLiteral("FOLI_CADENA"), QStringLiteral("ZZ"));
    ASSERT_GE(row, 0);
    DataGrid* grid = screen->DBGridLineas;
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    // A double-click on column 1 of a graphic row switches the lines stack to the picture page.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(screen->PLineas->currentWidget(), static_cast<QWidget*>(screen->PGrafico));

    // The two queued answers are consumed one per click on the picture. The first, unreadable file
    // gives one error and leaves FOLI_IMAGEN null. The second loads.
    dialogs.fileNames = {notBmp, bmp};
    QTest::mouseClick(screen->DBImagen, Qt::LeftButton);
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(lineas()->isNull(QStringLiteral("FOLI_IMAGEN")));
    QTest::mouseClick(screen->DBImagen, Qt::LeftButton);
    EXPECT_FALSE(screen->DBImagen->pixmap().isNull());
    // Continuar returns the stack to the grid page, index 0.
    QTest::mouseClick(screen->SBContinuar, Qt::LeftButton);
    EXPECT_EQ(screen->PLineas->currentIndex(), 0);

    // a text element is not a picture: no panel
    const int text = rowOf(lineas(), QStringLiteral("FOLI_CADENA"), QStringLiteral("CC:"));
    // The same double-click on a text line leaves the stack on page 0.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid->visualRect(grid->model()->index(text, 1)).center());
    EXPECT_EQ(screen->PLineas->currentIndex(), 0);

    QTest::keyClick(screen->DBGridDatos, Qt::Key_F2);
    settle();
    EXPECT_TRUE(screen.isNull());
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reads the stored blob directly and compares it byte for byte with the file. What is stored
    // is the file's own content.
    FbTransaction tx(dm.Zentavo, FbTransaction::Mode::ReadOnly);
    FbStatement st(
        tx,
        QStringLiteral("select foli_imagen from formato_lineas where foli_item = 7 and pref_pre = '0000'"));
    auto cursor = st.openCursor();
    ASSERT_TRUE(cursor->fetch());
    EXPECT_EQ(cursor->value(0).toBytes(), f.readAll());
    cursor->close();
    tx.commit();
}

// ---------------------------------------------------------------- live label

TEST_F(FormatEditor, LiveLabelFollowsTheEditsOnceTheyPause) {
    // With no samples, the live label is drawn from sample data such as "PACIENTE DE EJEMPLO".
    dm.ejecutar(QStringLiteral("delete from toma_muestra"));
    open();
    ASSERT_TRUE(screen);
    VistaRotulo* vista = screen->Vista;
    ASSERT_GE(vista->dibujos(), 1);
    EXPECT_TRUE(vista->error().isEmpty()) << vista->error().toStdString();
    // Sizes are in inches: 2 x 1 for the demo format's paper.
    EXPECT_EQ(vista->documento().pageSize(), QSizeF(2.0, 1.0)); // the format's paper
    // Collects the text of every text operation on every page of the drawn label.
    auto texts = [&] {
        QStringList out;
        for (const ReportDocument::Page& page : vista->documento().pages())
            for (const ReportOp& op : page)
                if (op.kind == ReportOp::Kind::Text)
                    out << op.text;
        return out;
    };
    EXPECT_TRUE(texts().contains(QStringLiteral("PACIENTE DE EJEMPLO"))) << texts().join('|').toStdString();

    const ReportDocument before = vista->documento();
    const int drawn = vista->dibujos();
    // a burst of edits draws once, after the pause
    goTo(screen->DBGridDatos, rowOf(datos(), QStringLiteral("DAFO_DATO"), QStringLiteral("NOMBRE")),
         QStringLiteral("DAFO_POSX"));
    // Two edits in quick succession. Neither draws at once; the label is only marked pending.
    enterInCell(screen->DBGridDatos, QStringLiteral("400"));
    enterInCell(screen->DBGridDatos, QStringLiteral("300"));
    EXPECT_TRUE(vista->pendiente());
    EXPECT_EQ(vista->dibujos(), drawn);
    // Waits up to two seconds for the pause to end. The burst then yields exactly one more
    // drawing, and it differs from the earlier one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !vista->pendiente(); }, 2000));
    EXPECT_EQ(vista->dibujos(), drawn + 1);
    EXPECT_FALSE(vista->documento() == before);

    // without paper size the label is shown on the default paper
    retype(screen->DBEditPapelan, QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !vista->pendiente(); }, 2000));
    EXPECT_EQ(vista->documento().pageSize(), QSizeF(VistaRotulo::kAnchoDefecto, VistaRotulo::kAltoDefecto));
    screen->SBCancelarClick();
    settle();

    // with samples in the database the newest one is shown
    addSample(QStringLiteral("800003"), QStringLiteral("PACIENTE REAL"));
    open();
    ASSERT_TRUE(screen);
    vista = screen->Vista;
    EXPECT_TRUE(texts().contains(QStringLiteral("PACIENTE REAL"))) << texts().join('|').toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors().toStdString();
}

// ---------------------------------------------------------------- moving a format

TEST_F(FormatEditor, F5StoresTheChangesAndOpensMoverOnThisFormat) {
    open();
    ASSERT_TRUE(screen);
    goTo(screen->DBGridDatos, rowOf(datos(), QStringLiteral("DAFO_DATO"), QStringLiteral("NIT")),
         QStringLiteral("DAFO_POSY"));
    // An unsaved Y change, which F5 must store before the mover starts.
    enterInCell(screen->DBGridDatos, QStringLiteral("480"));
    QTest::keyClick(screen->DBGridDatos, Qt::Key_F5);
    settle();
    ASSERT_FALSE(mover.isNull());
    EXPECT_EQ(mover->formato().tipo, QStringLiteral("99"));
    EXPECT_EQ(mover->formato().prefijo, QStringLiteral("0000"));
    // The change is already in the database while the editor stays in edit state.
    EXPECT_EQ(valueOf(QStringLiteral("dafo_posy"), QStringLiteral("NIT")), 480);
    ASSERT_FALSE(screen.isNull()); // the editor stays open
    EXPECT_EQ(screen->CFormatos->state(), ClientDataSet::State::Edit);
    // closing the editor closes the window it opened
    screen->SBCancelarClick();
    settle();
    EXPECT_TRUE(mover.isNull());
}

// Fixture for the mover alone, opened directly on 99/'0000' with the session as owner. The helpers
// compare element positions before and after a run.
class MoveFormat : public FormatEditor {
protected:
    TFmoverforma* openMover() {
        mover = new TFmoverforma(session(), {QStringLiteral("99"), QStringLiteral("0000")});
        mover->show();
        settle();
        return mover;
    }
    // X and Y of the elements of the demo format, by running number.
    QStringList positions() {
        // Rows look like "D3|100|50" or "L2|40|10": kind and item, X, Y. They are ordered by that
        // first text, so "D10" comes before "D2". Both sides of a comparison use the same order.
        return rows(QStringLiteral(
            "select 'D' || dafo_item, dafo_posx, dafo_posy from formato_datos where pref_pre = '0000' "
            "union all select 'L' || foli_item, foli_posx, foli_posy from formato_lineas "
            "where pref_pre = '0000' order by 1"));
    }
    // The same list with every X (or Y) changed by f.
    QStringList changed(const QStringList& before, int column, const std::function<int(int)>& f) {
        // Column 1 is X and column 2 is Y. Example: "D3|100|50" with column 1 and x*2 becomes
        // "D3|200|50".
        QStringList out;
        for (const QString& row : before) {
            QStringList cells = row.split(QLatin1Char('|'));
            cells[column] = QString::number(f(cells[column].toInt()));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(MoveFormat, ScalingClearsPositionsAndEmptyRangeCoversTheWholeLabel) {
    // one element below the grid's 2000: outside the default range
    dm.ejecutar(QStringLiteral(
        "insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, dafo_posy) "
        "values (99, '0000', 15, 'FUERA', 10, 2100)"));
    QStringList before = positions();
    openMover();
    EXPECT_TRUE(mover->RBOpcion[0]->isChecked());
    // Text typed before picking a scaling option, to show that picking it clears and disables the
    // editors.
    QTest::keyClicks(mover->EPosiciones, QStringLiteral("10"));
    QTest::mouseClick(mover->RBOpcion[7], Qt::LeftButton); // "Expandir horizontalmente al doble"
    EXPECT_TRUE(mover->EPosiciones->text().isEmpty());
    for (QLineEdit* e : {mover->EPosiciones, mover->EDesde, mover->EHasta})
        EXPECT_FALSE(e->isEnabled());
    EXPECT_EQ(mover->accion(), QLatin1Char('X'));
    QTest::keyClick(mover, Qt::Key_F2);
    settle();
    EXPECT_TRUE(mover.isNull());
    QStringList expected = changed(before, 1, [](int x) { return x * 2; });
    // The element at Y 2100 is outside the range and keeps its X of 10. Every other X doubles.
    expected.replaceInStrings(QStringLiteral("D15|20|2100"), QStringLiteral("D15|10|2100"));
    EXPECT_EQ(positions(), expected);

    // a move enables the editors again; empty "from" and "to" are 0 and 2000
    before = positions();
    openMover();
    // Option 4 first, then 3, so the editors are shown enabled again after a scaling option had
    // disabled them.
    QTest::mouseClick(mover->RBOpcion[4], Qt::LeftButton);
    QTest::mouseClick(mover->RBOpcion[3], Qt::LeftButton); // "Mover hacia abajo"
    EXPECT_TRUE(mover->EPosiciones->isEnabled());
    QTest::keyClicks(mover->EPosiciones, QStringLiteral("15"));
    QTest::keyClick(mover->EPosiciones, Qt::Key_F2);
    settle();
    EXPECT_TRUE(mover.isNull());
    // Every Y moves down by 15, except the element at 2100, which lies outside the default range.
    expected = changed(before, 2, [](int y) { return y == 2100 ? y : y + 15; });
    EXPECT_EQ(positions(), expected);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors().toStdString();
}

TEST_F(MoveFormat, TextThatIsNotANumberIsReportedAndNothingMoves) {
    const QStringList before = positions();
    openMover();
    QTest::keyClicks(mover->EPosiciones, QStringLiteral("5"));
    // A non-numeric "to" value makes the run fail before anything moves.
    QTest::keyClicks(mover->EHasta, QStringLiteral("mil"));
    QTest::keyClick(mover->EHasta, Qt::Key_F2);
    settle();
    ASSERT_FALSE(mover.isNull());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().startsWith(QStringLiteral("Se presento el siguiente error: ")))
        << errors().toStdString();
    // The error quotes the offending text, so the user can see which value was refused.
    EXPECT_TRUE(dialogs.errors.front().contains(QStringLiteral("mil")));
    EXPECT_EQ(positions(), before);
    // Esc leaves without running anything
    QTest::keyClick(mover->EHasta, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(mover.isNull());
    EXPECT_EQ(positions(), before);
}
