#!/usr/bin/python3
"""End-to-end tests: the real program at a desk, driven from outside (see desk.py).

    /usr/bin/python3 e2e.py PROGRAM SCENARIO

Each scenario starts the program on a fresh demo installation, logs in through
"Control de acceso", works as a person does, ends the program in one of the ways a
person or the session ends it, and only then looks at the databases.
"""

import datetime
import glob
import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desk import Desk, Failure, Skip, leak_checker_crashed, log, main, normal  # noqa: E402

PATIENT = "41567890"  # a demo patient with a clinical history


def menu(d, main_window, title, entry):
    """Clicks a menu of the menu bar, then one of its entries (a caption, or a test of it).
    Right after the login the window manager may still be placing the main window, so a click
    can land where the title was a moment before: as a person does, the title is clicked again
    where it is now."""
    bar = d.wait_object(None, "menu bar", within=main_window)
    if callable(entry):
        def item():
            return next((o for w in d.windows() for o in d.find_all("menu item", w)
                         if entry(normal(o.get_name()))), None)
    else:
        def item():
            return d.find(entry, "menu item")
    for _ in range(3):
        d.click(d.wait_object(title, "menu item", within=bar))
        found = d.wait_until(item, 3)
        if found:
            d.click(found)
            return
        log(f"the menu {title!r} did not open; clicking it again")
    raise Failure(f"the menu {title!r} never showed the entry {entry!r}")


def open_from_button(d, main_window, button, title):
    d.click(d.wait_object(button, "push button", within=main_window))
    return d.wait_object(title, within=main_window)


def choose_label_printer(d, main_window, queue):
    """Archivo → Configurar impresora...: the queue the labels go to, for this session."""
    menu(d, main_window, "Archivo", "Configurar impresora...")
    dialog = d.wait_window("Configurar impresora")
    d.wait_focus("Impresora:", within=dialog)
    d.type(queue[:3])  # a picker finds its item by the first letters typed
    d.key("Return")
    d.wait_gone(dialog, "the printer choice to close")


def end_through_menu(d, main_window):
    return d.end_within("Archivo → Salir", lambda: menu(d, main_window, "Archivo", "Salir"))


def end_through_close_button(d):
    """The window manager's close (the title bar's button): _NET_CLOSE_WINDOW, which openbox
    turns into WM_DELETE_WINDOW for the program."""
    ids = subprocess.run(["xdotool", "search", "--all", "--pid", str(d.app_proc.pid), "--name",
                          "^Toma de muestras laboratorio$"], env=d.env, capture_output=True,
                         text=True).stdout.split()
    d.check(len(ids) == 1, "one main window on the X display")
    return d.end_within("the window's close button",
                        lambda: subprocess.run(["wmctrl", "-i", "-c", ids[0]], env=d.env, check=True))


def check_after_end(d):
    d.check_databases_clean()
    d.check(d.errors_logged() == "", f"nothing in the error log ({d.errors_logged()[:300]!r})")


def status_text(d, main_window, pattern):
    """The notice of the status bar once it matches `pattern`."""
    def notice():
        for o in d.find_all("label", main_window):
            m = re.fullmatch(pattern, normal(o.get_name()))
            if m:
                return m
        return None
    return d.wait(notice, d.TIMEOUT, f"the status bar to read {pattern!r}")


def pdf_titled(spool, before, title, timeout=90):
    """The PDF the CUPS queue wrote for this print: new in the spool, with the job's title."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for f in sorted(set(glob.glob(os.path.join(spool, "*.pdf"))) - before):
            info = subprocess.run(["pdfinfo", f], capture_output=True, text=True).stdout
            if re.search(r"^Title:\s+\(?" + re.escape(title) + r"\)?\s*$", info, re.M):
                time.sleep(0.5)  # the backend may still be closing the file
                return f
        time.sleep(0.25)
    raise Failure(f"no PDF titled {title!r} arrived in {spool}")


def bar_codes(pdf, work):
    """The bar codes zbarimg reads on each page of the PDF, page by page (sorted per page)."""
    prefix = os.path.join(work, "label")
    subprocess.run(["pdftoppm", "-r", "300", "-gray", "-aa", "no", "-aaVector", "no", "-png", pdf, prefix],
                   check=True, capture_output=True)
    pages = []
    for page in sorted(glob.glob(prefix + "*.png")):
        out = subprocess.run(["zbarimg", "-q", "--raw", "-Scode39.enable", page], capture_output=True,
                             text=True).stdout
        pages.append(sorted(out.split()))
    return pages


def sample_up_to_labels(d, main_window):
    """The sample screen: the demo patient, two tubes for two exams, F2; returns the screen and
    the label window that the save opens."""
    screen = open_from_button(d, main_window, "Toma muestra", "Toma de muestras")
    d.wait_focus("Identificación:", within=screen)
    d.type(PATIENT)
    d.key("Return")
    name = d.wait_text("Nombre:", lambda t: t.strip() != "", within=screen)
    log(f"patient {d.text(name)!r}")
    d.check(d.text(d.find("ID Historia:", within=screen)).strip() != "",
            "the clinical history id is filled in")
    d.check(not d.find("Tipo exámen 2:", within=screen), "only the first exam row is shown")

    d.tab_to("Número de muestras:", within=screen)
    d.key("ctrl+a")
    d.type("2")
    d.wait_object("Tipo exámen 2:", within=screen)
    d.check(not d.find("Tipo exámen 3:", within=screen), "two exam rows for two samples")
    # a picker finds its item by the first letters typed, and reads out the item it shows
    d.tab_to("Tipo exámen 1:", within=screen)
    d.type("HEMOGR")  # HEMOGRAMA COMPLETO, not HEMOGLOBINA GLICOSILADA
    d.wait_text("Tipo exámen 1:", "HEMOGRAMA COMPLETO", within=screen)
    d.key("Tab")
    d.wait_focus("Tipo exámen 2:", within=screen)
    d.type("GLIC")
    d.wait_text("Tipo exámen 2:", "GLICEMIA EN AYUNAS", within=screen)
    # each exam's tube beside its picker and the order of draw under them, in words a screen
    # reader announces; the keys stay in the picker
    d.wait_object("Tubo 1: Lila · EDTA K2", within=screen)
    d.wait_object("Tubo 2: Gris · Fluoruro", within=screen)
    d.wait_object("Extraer en orden: 1 Lila (EDTA K2), 1 Gris (Fluoruro)", "label", within=screen)
    d.wait_focus("Tipo exámen 2:", within=screen)
    d.key("F2")

    label = d.wait_window("Imprimir rótulo muestra")
    d.wait_object("Prepare la impresora y presione Imprimir para generar el rótulo", "label", within=label)
    d.wait_focus("Texto fijo:", within=label)
    return screen, label


def print_on_queue(d, label):
    """F2 on the label window and OK on the print options: the labels go to the chosen queue."""
    d.key("F2")
    options = d.wait_window("Opciones")
    d.wait_focus("OK", within=options)
    d.key("Return")
    d.wait_gone(label, "the label window to close after printing")


def labels_of(d, spool, before, number, timeout=90):
    """The bar codes, page by page, of the PDF the queue wrote for the labels of sample `number`
    of the demo patient: other desks may print that patient's labels meanwhile."""
    seen, deadline = set(before), time.monotonic() + timeout
    while True:
        pdf = pdf_titled(spool, seen, f"MUESTRA {PATIENT}", max(1, deadline - time.monotonic()))
        seen.add(pdf)
        work = os.path.join(d.dir, os.path.basename(pdf) + ".pages")
        os.makedirs(work, exist_ok=True)
        pages = bar_codes(pdf, work)
        if any(number in page for page in pages) or time.monotonic() > deadline:
            return pages


def wait_rows(d, table, test, what):
    """Waits until the rows of a list, each the texts of its cells as a screen reader reads them
    out, pass `test`; returns them."""
    last = [None]

    def rows():
        try:
            last[0] = [[normal(table.get_accessible_at(r, c).get_name()) for c in range(table.get_n_columns())]
                       for r in range(table.get_n_rows())]
        except Exception:
            return None  # the list is being read again
        return last[0] if last[0] and test(last[0]) else None
    try:
        listed = d.wait(rows, d.TIMEOUT, what)
    except Failure as e:
        raise Failure(f"{e} (it lists {last[0]})")
    log(f"ok: {what} ({len(listed)} rows)")
    return listed


def row_counts(d):
    """The rows of every table of the company database, by table."""
    tables = [r["T"] for r in d.sql("select trim(rdb$relation_name) as t from rdb$relations "
                                    "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null")]
    counts = d.sql(" union all ".join(f"select '{t}' as t, count(*) as n from \"{t}\"" for t in tables))
    return {r["T"]: int(r["N"]) for r in counts}


# ---------------------------------------------------------------------- scenarios

def sample_label(program):
    """A sample for a demo patient with two exams, F2, the label window, the labels printed to
    the CUPS queue and both bar codes of each label read back; the end through the menu."""
    queue, spool = os.environ.get("TM_CUPS_QUEUE"), os.environ.get("TM_CUPS_PDF_DIR")
    if not queue or not spool or not os.environ.get("CUPS_SERVER"):
        raise Failure("no private CUPS queue: run through scripts/test (CUPS_SERVER, TM_CUPS_QUEUE, "
                      "TM_CUPS_PDF_DIR from scripts/services)")
    with Desk(program, "sample") as d:
        d.start()
        main_window = d.login()
        choose_label_printer(d, main_window, queue)

        screen, label = sample_up_to_labels(d, main_window)
        before = set(glob.glob(os.path.join(spool, "*.pdf")))
        d.key("F2")
        options = d.wait_window("Opciones")
        printer = [normal(o.get_name()) for o in d.find_all("label", options)]
        d.check(any(p.startswith(queue) for p in printer), f"the selected printer is {queue} ({printer})")
        d.check(d.has(d.find("Impresora", "radio button", within=options), "checked"),
                "the destination is the printer")
        d.wait_focus("OK", within=options)
        d.screenshot("options")
        d.key("Return")
        d.wait_gone(label, "the label window to close after printing")

        saved = status_text(d, main_window, r"Muestra (\d+) grabada")
        number = saved.group(1)
        log(f"sample {number} saved")
        d.wait_focus("Identificación:", within=screen)
        d.check(d.text(d.find("Identificación:", within=screen)) == "", "a new record follows the save")

        # no other test prints this patient's labels on the queue
        pdf = pdf_titled(spool, before, f"MUESTRA {PATIENT}")
        pages = bar_codes(pdf, d.dir)
        d.check(pages == [sorted([PATIENT, number])] * 2,
                f"two labels, each with the bar codes of the patient and of sample {number} ({pages})")

        end_through_menu(d, main_window)
        check_after_end(d)
        rows = d.sql(f"select toma_nit, toma_nromues, toma_examen, toma_examen2 from toma_muestra "
                     f"where toma_id = {number}")
        d.check(rows == [{"TOMA_NIT": PATIENT, "TOMA_NROMUES": "2", "TOMA_EXAMEN": "1", "TOMA_EXAMEN2": "2"}],
                f"sample {number} is stored with its two exams ({rows})")


def new_patient(program):
    """An unknown identification on the sample screen leads to a new patient, saved; typed again,
    it finds the patient. The end through the window's close button."""
    nit = "7" + str(int(time.time() * 1000))[-8:]
    with Desk(program, "patient") as d:
        d.start()
        main_window = d.login()
        screen = open_from_button(d, main_window, "Toma muestra", "Toma de muestras")
        d.wait_focus("Identificación:", within=screen)
        d.type(nit)
        d.key("Return")
        question = d.wait(lambda: next((w for w in d.windows() if d.find(
            "Identificación no encontrada. Crear paciente?", "label", within=w)), None),
            d.TIMEOUT, "the question to create the patient")
        d.key("Return")  # Yes
        d.wait_gone(question, "the question to close")

        card = d.wait_object("Nuevo tercero", within=main_window)
        if not d.expect(d.wait_until(lambda: d.focus_on("CC/Historia:"), 5),
                        "the new-patient screen in front, its identification focused"):
            # the person looks for it in the window list
            menu(d, main_window, "Ventana", lambda n: n.endswith("Nuevo tercero"))
            d.wait_focus("CC/Historia:", within=card)
        d.wait_text("CC/Historia:", nit, within=card)
        d.check(d.text(d.find("DV:", within=card)).strip().isdigit(), "the check digit is computed")
        d.tab_to("Tipo ID:", within=card)
        # C: CEDULA DE CIUDADANIA, a natural person: the name parts open and the focus goes
        # at once to the first surname (what is typed next lands there)
        d.type("C")
        d.wait_focus("1er apellido:", within=card)
        for part, value in (("1er apellido:", "PRUEBA"), ("2do apellido:", "EXTREMO"),
                            ("1er nombre:", "ANA"), ("2do nombre:", "LUCIA")):
            d.tab_to(part, within=card)
            d.type(value)
        d.key("F2")
        # saved: a new record is ready, its identification empty and focused
        d.wait_text("CC/Historia:", "", within=card)
        d.wait_focus("CC/Historia:", within=card)
        d.check(not [w for w in d.windows() if d.role_name(w) in ("alert", "dialog")], "no message was shown")
        d.key("Escape")
        d.wait(lambda: d.find("Nuevo tercero", within=main_window) is None, d.TIMEOUT,
               "the new-patient screen to close")

        # typed again on the sample screen, the identification finds the new patient
        d.wait_focus("Identificación:", within=screen)
        d.key("ctrl+a")
        d.type(nit)
        d.key("Return")
        d.wait_text("Nombre:", "PRUEBA EXTREMO ANA LUCIA", within=screen)

        end_through_close_button(d)
        check_after_end(d)
        rows = d.sql(f"select terc_nom, terc_tipoid, terc_estado from terceros where terc_nit = '{nit}'")
        d.check(rows == [{"TERC_NOM": "PRUEBA EXTREMO ANA LUCIA", "TERC_TIPOID": "C", "TERC_ESTADO": "S"}],
                f"the new patient is stored ({rows})")
        d.check(d.sql(f"select count(*) as n from toma_muestra where toma_nit = '{nit}'") == [{"N": "0"}],
                "the half-typed sample was dropped")


def agenda(program):
    """The agenda: a commitment fulfilled, with a new one rescheduled; the end through the
    menu's short cut (Ctrl+S)."""
    solution = "Se entregaron los resultados"
    follow_up = "Llamar de nuevo E2E"
    with Desk(program, "agenda") as d:
        d.start()
        main_window = d.login()
        screen = open_from_button(d, main_window, "Agenda", "Búsqueda de compromisos")
        d.wait_text("Encargado:", "ADMINISTRADOR DEL SISTEMA", within=screen)
        d.wait_focus("Compromisos", within=screen)
        d.key("F7")
        d.wait_object("Evento Cumplido del compromiso", within=screen)
        d.wait_focus("Motivo contacto:", within=screen)
        nit = d.text(d.find("Cliente", within=screen)).strip()
        topic = d.text(d.find("Tema:", within=screen)).strip()
        d.check(nit != "" and topic != "", f"the panel shows the commitment ({nit}: {topic!r})")
        d.tab_to("Solución", within=screen)
        d.type(solution)
        d.tab_to("Reagendar", within=screen)
        d.key("space")
        d.wait(lambda: d.has(d.find("Reagendar", within=screen), "checked"), d.TIMEOUT, "Reagendar ticked")
        d.wait_text("Observación:", solution, within=screen)
        d.check(d.text(d.find("Fecha:", within=d.find("Nuevo compromiso", within=screen))) != "",
                "the new commitment's date is filled in")
        d.tab_to("Observación:", within=screen)
        d.key("ctrl+a")
        d.type(follow_up)
        d.screenshot("agenda")
        d.key("F2")
        d.wait(lambda: d.find("Evento Cumplido del compromiso", within=screen) is None, d.TIMEOUT,
               "the fulfilment panel to close")
        grid = d.find("Compromisos", "table", within=screen)
        d.wait(lambda: d.find(follow_up, within=grid, into_lists=True), d.TIMEOUT,
               "the rescheduled commitment in the list")

        d.end_within("Ctrl+S (Archivo → Salir)", lambda: d.key("ctrl+s"))
        check_after_end(d)
        today = datetime.date.today().isoformat()
        done = d.sql(f"select crco_id, crco_cumplido from crm_compromisos where crco_nit = '{nit}' "
                     f"and crco_obs = '{topic}'")
        d.check(len(done) == 1 and done[0]["CRCO_CUMPLIDO"] == "S", f"the commitment is fulfilled ({done})")
        events = d.sql(f"select crev_tipo, crev_solucion, crev_asesor from crm_eventos where crcl_nit = '{nit}' "
                       f"and crev_solucion = '{solution}'")
        d.check(events == [{"CREV_TIPO": "907", "CREV_SOLUCION": solution, "CREV_ASESOR": "1"}],
                f"its follow-up event is recorded ({events})")
        new = d.sql(f"select crco_fecha, crco_cumplido, crco_anulado, crco_asesor, crco_prioridad "
                    f"from crm_compromisos where crco_nit = '{nit}' and crco_obs = '{follow_up}'")
        d.check(new == [{"CRCO_FECHA": today, "CRCO_CUMPLIDO": "N", "CRCO_ANULADO": "N", "CRCO_ASESOR": "1",
                         "CRCO_PRIORIDAD": "N"}], f"the rescheduled commitment is pending ({new})")


def end_by_signal(number):
    def scenario(program):
        """A session with a half-typed sample, ended by a signal as a session manager does."""
        with Desk(program, f"signal-{number}") as d:
            d.start()
            main_window = d.login()
            screen = open_from_button(d, main_window, "Toma muestra", "Toma de muestras")
            d.wait_focus("Identificación:", within=screen)
            d.type("123")
            d.end_within(signal.Signals(number).name, lambda: d.signal(number))
            check_after_end(d)
            d.check(d.sql("select count(*) as n from toma_muestra where toma_nit = '123'") == [{"N": "0"}],
                    "nothing half typed was stored")
    return scenario


def signal_in(condition, number):
    """The session ends by a signal while the program waits in one of its modal windows or
    prints: the window is left as if cancelled, the program ends in order, and what was saved
    before stays saved."""
    def scenario(program):
        with Desk(program, f"signal-{condition}") as d:
            how = signal.Signals(number).name + " " + condition.replace("_", " ")
            d.start()
            if condition == "at_login":
                dialog = d.wait_window("Control de acceso")
                d.wait_focus("Usuario :", within=dialog)
                d.type("admin")
                d.end_within(how, lambda: d.signal(number))
                check_after_end(d)
                return
            main_window = d.login()
            if condition == "at_question":
                screen = open_from_button(d, main_window, "Toma muestra", "Toma de muestras")
                d.wait_focus("Identificación:", within=screen)
                d.type("999000111")
                d.key("Return")
                d.wait(lambda: next((w for w in d.windows() if d.find(
                    "Identificación no encontrada. Crear paciente?", "label", within=w)), None),
                    d.TIMEOUT, "the question to create the patient")
                d.end_within(how, lambda: d.signal(number))
                check_after_end(d)
                d.check(d.sql("select count(*) as n from terceros where terc_nit = '999000111'")
                        == [{"N": "0"}], "no patient was made")
                return
            queue, spool = os.environ.get("TM_CUPS_QUEUE"), os.environ.get("TM_CUPS_PDF_DIR")
            if condition != "at_label_window":
                if not (queue and spool and os.environ.get("CUPS_SERVER")):
                    raise Failure("no private CUPS queue: run through scripts/test")
                choose_label_printer(d, main_window, queue)
            screen, label = sample_up_to_labels(d, main_window)
            if condition == "at_label_window":
                d.end_within(how, lambda: d.signal(number))
            else:
                pdfs = set(glob.glob(os.path.join(spool, "*.pdf")))
                d.key("F2")
                options = d.wait_window("Opciones")
                d.wait_focus("OK", within=options)
                if condition == "at_print_options":
                    d.end_within(how, lambda: d.signal(number))
                else:  # during the print: the signal right after the key that starts it
                    def print_then_signal():
                        d.key("Return")
                        d.signal(number, idle=False)
                    d.end_within(how, print_then_signal)
                    pdf = pdf_titled(spool, pdfs, f"MUESTRA {PATIENT}")
                    d.check(len(bar_codes(pdf, d.dir)) == 2, "the print begun was finished: two labels")
            check_after_end(d)
            stored = d.sql(f"select count(*) as n from toma_muestra where toma_nit = '{PATIENT}' "
                           f"and toma_nromues = 2 and toma_examen = 1 and toma_examen2 = 2")
            d.check(stored == [{"N": "1"}], f"the sample saved before the labels stays, once ({stored})")
    return scenario


def upgraded_installation(program):
    """An installation from before the schema versions, whose company database another program of
    the suite keeps too, brought up to date with --actualizar-bases. Then the old patient and its
    samples are found through the search indexes the upgrade filled, a new sample is saved, its
    labels printed and printed again from the sample search, both prints counted; nothing of the
    other program's is lost. The end through the menu."""
    queue, spool = os.environ.get("TM_CUPS_QUEUE"), os.environ.get("TM_CUPS_PDF_DIR")
    if not queue or not spool or not os.environ.get("CUPS_SERVER"):
        raise Failure("no private CUPS queue: run through scripts/test (CUPS_SERVER, TM_CUPS_QUEUE, "
                      "TM_CUPS_PDF_DIR from scripts/services)")
    fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")
    old_nit = "41999888"  # a patient of the other program's, with two samples
    with Desk(program, "upgraded") as d:
        general, company = d.databases()
        template = os.path.join(d.root, "sop", "zentavo.fdb")
        for name in ("antes_de_versiones.sql", "suite_esquema.sql", "suite_filas.sql"):
            d.run_script(company, path=os.path.join(fixtures, name))
        for db in (general, template):
            d.run_script(db, text="DROP TABLE VERSION_ESQUEMA;\nCOMMIT;\n")
        before = row_counts(d)
        old = d.sql(f"select toma_id, iif(toma_nom is null, 'N', 'S') as named from toma_muestra "
                    f"where toma_nit = '{old_nit}'")
        old_samples = sorted((r["TOMA_ID"], "0") for r in old)  # (number, prints) as the list shows them
        named = sorted((r["TOMA_ID"], "0") for r in old if r["NAMED"] == "S")
        d.check(len(old_samples) == 2 and len(named) == 1, f"two old samples, one with the name ({old})")

        out = subprocess.run([d.program, "--actualizar-bases", d.root], env=d.env, capture_output=True,
                             encoding="utf-8", errors="replace", timeout=600)
        log(f"--actualizar-bases, status {out.returncode}:\n{(out.stdout + out.stderr).rstrip()}")
        d.check(out.returncode == 0 or leak_checker_crashed(out.stderr),
                f"--actualizar-bases ends with 0 (it ended with {out.returncode})")
        for name, version in (("general", 1), ("compañía 001", 2), ("plantilla", 2)):
            d.check(f"{name}: versión 0 → {version}" in out.stdout,
                    f"the upgrade reports {name}: versión 0 → {version}")
        upgraded = row_counts(d)
        changed = {t: (n, upgraded.get(t)) for t, n in before.items() if upgraded.get(t) != n}
        d.check(not changed, f"the upgrade kept the rows of all {len(before)} tables (changed: {changed})")

        d.start()
        main_window = d.login()
        choose_label_printer(d, main_window, queue)

        # a piece of a name anywhere: the patients' search reads it from the names' index
        screen = open_from_button(d, main_window, "Pacientes", "Busqueda de Terceros")
        grid = d.wait_object(None, "table", within=screen)
        wait_rows(d, grid, lambda rows: len(rows) > 2, "the patients listed")
        d.tab_to("Texto a buscar:", within=screen, key="shift+F12", limit=10)  # the screen's key to it
        d.type("QUINTERO")
        d.key("Return")
        wait_rows(d, grid, lambda rows: all(any("QUINTERO" in c for c in r) for r in rows) and any(
            {old_nit, "H-419998", "ZULEMA QUINTERO ARIZA"} <= set(r) for r in rows),
            "only patients named QUINTERO, the old one with its record")
        d.key("Escape")
        d.wait(lambda: d.find("Busqueda de Terceros", within=main_window) is None, d.TIMEOUT,
               "the patients' search to close")

        screen, label = sample_up_to_labels(d, main_window)
        pdfs = set(glob.glob(os.path.join(spool, "*.pdf")))
        print_on_queue(d, label)
        number = status_text(d, main_window, r"Muestra (\d+) grabada").group(1)
        log(f"sample {number} saved")
        pages = labels_of(d, spool, pdfs, number)
        d.check(pages == [sorted([PATIENT, number])] * 2, f"the labels of sample {number} printed ({pages})")

        # the sample search (the "#" beside the identification): old samples and the new one, with
        # how many times their labels were printed
        d.wait_focus("Identificación:", within=screen)
        d.click(d.wait_object("#", "push button", within=screen))
        search = d.wait_object("Búsqueda de muestras", within=main_window)
        grid = d.wait_object(None, "table", within=search)
        for choice, text, expected in (("Número", old_nit, old_samples), ("Paciente", "QUINTERO", named),
                                       ("Número", PATIENT, [(number, "1")])):
            d.click(d.wait_object(choice, "radio button", within=search))
            d.wait(lambda: d.has(d.find(choice, "radio button", within=search), "checked"), d.TIMEOUT,
                   f"{choice!r} chosen")
            d.tab_to("Texto a buscar:", within=search, key="shift+F12", limit=10)
            d.key("ctrl+a")
            d.type(text)
            d.key("Return")
            wait_rows(d, grid, lambda rows: sorted((r[0], r[-1]) for r in rows) == expected,
                      f"by {choice!r} {text!r}: the samples {expected} (number, prints)")

        # the labels of the new sample again, from the search: the list counts the second print
        pdfs = set(glob.glob(os.path.join(spool, "*.pdf")))
        d.key("F2")
        label = d.wait_window("Imprimir rótulo muestra")
        d.wait_focus("Texto fijo:", within=label)
        print_on_queue(d, label)
        pages = labels_of(d, spool, pdfs, number)
        d.check(pages == [sorted([PATIENT, number])] * 2, f"the labels of sample {number} reprinted ({pages})")
        d.tab_to("Texto a buscar:", within=search, key="shift+F12", limit=10)
        d.key("Return")
        wait_rows(d, grid, lambda rows: [(r[0], r[-1]) for r in rows] == [(number, "2")],
                  f"sample {number} printed twice")

        end_through_menu(d, main_window)
        check_after_end(d)
        after = row_counts(d)
        grew = {t: after.get(t, 0) - n for t, n in before.items() if after.get(t) != n}
        d.check(all(g > 0 for g in grew.values()) and grew.get("TOMA_MUESTRA") == 1
                and not grew.keys() & {"TERCEROS", "REGISTRO", "CARTERA_DOCUMENTOS"}
                and after.get("CARTERA_DOCUMENTOS") == 2,
                f"no table lost a row, one sample more, the patients and the other program's documents "
                f"as they were (rows added: {grew})")
        cupo = d.sql(f"select terc_cupo from terceros where terc_nit = '{old_nit}'")
        d.check(cupo == [{"TERC_CUPO": "1500000.00"}], f"the other program's column keeps its value ({cupo})")
        prints = d.sql(f"select imro_copias, imro_destino, imro_motivo from impresion_rotulos "
                       f"where toma_id = {number} order by imro_id")
        once = {"IMRO_COPIAS": "1", "IMRO_DESTINO": f"Impresora {queue}", "IMRO_MOTIVO": "<null>"}
        d.check(prints == [once] * 2, f"both prints of sample {number} are recorded ({prints})")
        for db, steps in ((company, "2"), (general, "1"), (template, "2")):
            d.check(d.sql("select count(*) as n from version_esquema", db) == [{"N": steps}],
                    f"{os.path.relpath(db, d.root)} records its {steps} upgrade steps")


def upgrade_at_login(program):
    """A company database from before the versions, with 30,000 patients: the administrator's
    login asks whether to upgrade it, Enter says yes, a progress window shows while it is backed
    up and upgraded, and the session opens on the upgraded database."""
    with Desk(program, "login-upgrade") as d:
        general, company = d.databases()
        d.run_script(company, path=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures",
                                                "antes_de_versiones.sql"))
        d.run_script(company, text="""SET TERM ^ ;
EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N VARCHAR(20); BEGIN
  WHILE (I < 30000) DO BEGIN
    N = 6000000 + I;
    INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES (:N, 'PACIENTE ' || :I || ' DE PRUEBA');
    I = I + 1;
  END
END^
SET TERM ; ^
COMMIT;
""")
        d.start()
        d.type_login("admin", "clave-e2e")
        question = d.wait(lambda: next((w for w in d.windows() if any(
            normal(o.get_name()).startswith("La base de datos de la compañía 001 tiene la versión 0")
            for o in d.find_all("label", w))), None), d.TIMEOUT, "the question to upgrade the company")
        d.screenshot("question")
        d.key("Return")  # Yes
        d.wait_gone(question, "the question to close")

        def progress():
            for w in d.windows():
                for o in d.find_all("label", w):
                    if normal(o.get_name()).startswith("Actualizando la base de datos de la compañía 001"):
                        return o
            return None
        shown = d.wait_until(progress, 20)
        if shown:
            d.screenshot("progress")
        d.check(shown, "a progress window shows during the upgrade")
        main = d.wait_window("Toma de muestras laboratorio", role="frame", timeout=300)
        d.wait_text("Compañia:", "LABORATORIO CLINICO DEMO", within=main)
        d.check(not progress(), "the progress window is gone once the session opens")
        end_through_menu(d, main)
        check_after_end(d)
        d.check(d.sql("select count(*) as n from version_esquema") == [{"N": "2"}],
                "the company records its upgrade steps")
        d.check(d.sql("select count(*) as n from busqueda_textos where texto starting 'PACIENTE 29999'")
                == [{"N": "1"}], "the names are in the search index")
        backups = glob.glob(os.path.join(d.root, "respaldos", "*", "datos_001_zentavo.fbk"))
        d.check(len(backups) == 1, f"the company was backed up first ({backups})")


class SiteDesk(Desk):
    """A workstation of a site: the installation made by root with the administrator's own command,
    the program started by ordinary system users who are members of the installation's group and
    of nothing else, each in a login session of their own (home, runtime folder). The users have no
    passwd entry and the group no group entry: nothing changes on the machine. They type their login
    on the display; the accessibility bus, which serves only its own user, is not used."""

    def __init__(self, program, name):
        super().__init__(program, name)
        self.gid = self._unused(46200, lambda i: _exists("getgrgid", i))
        first = self._unused(46300, lambda i: _exists("getpwuid", i))
        self.users = {"maria": first, "jose": self._unused(first + 1, lambda i: _exists("getpwuid", i))}
        # the installation's own lock folder, as at a site: nothing of the test's set-up
        self.env.pop("FIREBIRD_LOCK", None)

    @staticmethod
    def _unused(start, taken):
        i = start + os.getpid() % 50
        while taken(i):
            i += 1
        return i

    def __enter__(self):
        try:
            self.start_display()
            self.install_as_administrator()
            self.start_window_manager()
        except BaseException:
            self.close()
            raise
        return self

    def install_as_administrator(self):
        self.root = os.path.join(self.dir, "srv", "tomamuestras")
        out = subprocess.run([self.program, "--init-installation", self.root, "--grupo", str(self.gid)],
                             env=self.env, capture_output=True, text=True, timeout=300)
        if out.returncode != 0 and not leak_checker_crashed(out.stderr):
            raise Failure(f"--init-installation failed ({out.returncode}): {out.stderr}")
        log(f"installation for group {self.gid} in {self.root}")

    def session_of(self, user):
        """The environment a login session of the user gives the program."""
        uid = self.users[user]
        home = os.path.join(self.dir, "home", user)
        os.makedirs(os.path.join(home, "run"), exist_ok=True)
        os.chmod(os.path.join(self.dir, "home"), 0o711)
        for d in (home, os.path.join(home, "run")):
            os.chown(d, uid, self.gid)
            os.chmod(d, 0o700)
        env = {k: v for k, v in self.env.items() if not k.startswith("XDG_")}
        env.update({"HOME": home, "USER": user, "LOGNAME": user, "TMPDIR": home,
                    "XDG_RUNTIME_DIR": os.path.join(home, "run")})
        for k in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY", "NO_AT_BRIDGE"):
            env.pop(k, None)
        return env

    def start_as(self, user):
        uid, gid = self.users[user], self.gid

        def become():
            os.setgroups([gid])
            os.setgid(gid)
            os.setuid(uid)

        out = os.path.join(self.dir, f"program-{user}.out")
        p = subprocess.Popen([self.program, "--avisar-inicio"], env=self.session_of(user),
                             stdin=subprocess.DEVNULL, stdout=open(out, "wb"),
                             stderr=open(os.path.join(self.dir, f"program-{user}.err"), "ab"),
                             preexec_fn=become)
        log(f"program started by {user} (uid {uid}), pid {p.pid}")
        return p, out

    def windows_named(self, title):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], env=self.env,
                             capture_output=True, text=True)
        return out.stdout.split()

    def log_in_as(self, user):
        """The user starts the program and types the login; the session has started."""
        p, out = self.start_as(user)
        before = set(self.windows_named("Control de acceso"))

        def dialog():
            if p.poll() is not None:
                raise Failure(f"the program of {user} ended ({p.returncode}) before its login dialog")
            return [w for w in self.windows_named("Control de acceso") if w not in before]

        window = self.wait(dialog, self.TIMEOUT, f"the login dialog of {user}")[0]
        self.xdotool("windowactivate", "--sync", window)
        self.type("admin")
        self.key("Return")
        self.type("clave-de-" + user)
        self.key("F2")

        def started():
            if p.poll() is not None:
                raise Failure(f"the program of {user} ended ({p.returncode}) before its session started")
            with open(out, "rb") as f:
                return b"sesion_iniciada" in f.read()

        try:
            self.wait(started, 60, f"the session of {user} to start")
        except Failure:
            raise Failure(f"{user} could not log in; ERRORES.TXT: {self.errors_logged()!r}")
        self.screenshot(f"session-{user}")
        log(f"{user} logged in")
        return p

    def end_session(self, p, user):
        p.send_signal(signal.SIGTERM)
        try:
            status = p.wait(timeout=15)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            raise Failure(f"the program of {user} did not end on SIGTERM")
        if status != 0:
            with open(os.path.join(self.dir, f"program-{user}.err"), errors="replace") as f:
                err = f.read()
            if not leak_checker_crashed(err):
                raise Failure(f"the program of {user} ended with {status}: {err[-2000:]}")


def _exists(lookup, number):
    import grp
    import pwd
    try:
        (grp.getgrgid if lookup == "getgrgid" else pwd.getpwuid)(number)
        return True
    except KeyError:
        return False


def desk_users(program):
    """Two desk users of the site's group log in, one after the other and in the other order with
    the first still at work; everything they leave in the installation stays the group's."""
    if os.geteuid() != 0:
        raise Skip("needs root to act as the site's desk users")
    with SiteDesk(program, "desk_users") as d:
        for user in ("maria", "jose"):
            d.end_session(d.log_in_as(user), user)
        jose = d.log_in_as("jose")
        maria = d.log_in_as("maria")
        d.end_session(maria, "maria")
        d.end_session(jose, "jose")
        for folder, dirs, files in os.walk(d.root):
            for name in dirs + files:
                st = os.stat(os.path.join(folder, name))
                d.check(st.st_gid == d.gid and st.st_mode & 0o060 == 0o060,
                        f"{os.path.relpath(os.path.join(folder, name), d.root)} is the group's, "
                        f"read-write (gid {st.st_gid}, mode {oct(st.st_mode)})")
        d.check(os.path.exists(os.path.join(d.root, "conexion.cfg")), "the last location was kept")


SCENARIOS = {
    "sample_label": sample_label,
    "new_patient": new_patient,
    "agenda": agenda,
    "signal_term": end_by_signal(signal.SIGTERM),
    "signal_int": end_by_signal(signal.SIGINT),
    "signal_hup": end_by_signal(signal.SIGHUP),
    # one signal for each other place the session may find the program in
    "signal_at_login": signal_in("at_login", signal.SIGINT),
    "signal_at_question": signal_in("at_question", signal.SIGHUP),
    "signal_at_label_window": signal_in("at_label_window", signal.SIGTERM),
    "signal_at_print_options": signal_in("at_print_options", signal.SIGHUP),
    "signal_during_print": signal_in("during_print", signal.SIGTERM),
    "upgraded_installation": upgraded_installation,
    "upgrade_at_login": upgrade_at_login,
    "desk_users": desk_users,
}

if __name__ == "__main__":
    sys.exit(main(SCENARIOS))
