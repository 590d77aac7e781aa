"""The program at a desk, driven from outside as a person does.

A Desk starts, each in a temporary directory of its own:
  - a fresh demo installation (tomamuestras --init-installation) with its registry stand-in;
  - a virtual X server (Xvfb, a display number of its own) and a window manager (openbox);
  - a private D-Bus session bus, on which the accessibility bus is started on demand;
  - the program itself, alone on its embedded databases, with Qt's AT-SPI bridge on.
It types with real key events (xdotool, XTEST) and clicks with the pointer, and it reads the
screens through the accessibility bus (AT-SPI), as a screen reader does. The databases are
looked at only once the program has ended, by separate processes (gfix, isql-fb).

Run with the system's Python (/usr/bin/python3), which has the AT-SPI bindings.
"""

import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


class Skip(Exception):
    """The test cannot run here (no X server can be started)."""


class Failure(AssertionError):
    pass


def log(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def normal(text):
    """A caption as it is announced and compared: no mnemonic marks, no outer blanks."""
    return re.sub(r"&(?!&)", "", text or "").strip()


def leak_checker_crashed(err):
    """True when the program's error output shows LeakSanitizer's own tracer failing at the exit,
    with no leak reported: under the sanitizers, under load, it now and then crashes and exits
    with 1 in the program's stead, once the program has returned from main."""
    return ("LeakSanitizer has encountered a fatal error" in err and "Tracer caught signal" in err
            and "detected memory leaks" not in err)


class Desk:
    """One workstation: X display, window manager, session bus, installation and program."""

    TIMEOUT = 30.0  # seconds for anything the program has to show

    def __init__(self, program, name):
        self.program = os.path.abspath(program)
        self.name = name
        self.dir = tempfile.mkdtemp(prefix=f"tomamuestras-e2e-{name}.")
        if os.geteuid() == 0:
            os.chmod(self.dir, 0o711)  # the CUPS filters run as lp
        self.procs = []  # helper processes, stopped in reverse order
        self.app_proc = None
        self.atspi = None
        self.failed = False
        self.faults = []  # what was wrong but let the person go on (expect)
        self.env = self._private_environment()

    # ------------------------------------------------------------------ set-up

    def _private_environment(self):
        env = dict(os.environ)
        for var in ("TM_CLAVE", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                    "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER"):
            env.pop(var, None)
        for sub in ("runtime", "config", "cache", "data", "lock"):
            os.makedirs(os.path.join(self.dir, sub), mode=0o700, exist_ok=True)
        env.update({
            "XDG_RUNTIME_DIR": os.path.join(self.dir, "runtime"),
            "XDG_CONFIG_HOME": os.path.join(self.dir, "config"),
            "XDG_CACHE_HOME": os.path.join(self.dir, "cache"),
            "XDG_DATA_HOME": os.path.join(self.dir, "data"),
            "FIREBIRD_LOCK": os.path.join(self.dir, "lock"),
            "TEVANOR_REGISTRY": os.path.join(self.dir, "tevanor.ini"),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
        })
        return env

    def __enter__(self):
        try:
            self.start_display()
            self.install()
            self.start_window_manager()
            self.start_session_bus()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None and not issubclass(kind, Skip) or self.faults:
            self.failed = True
        self.close()
        if kind is None and self.faults:
            raise Failure("; ".join(self.faults))
        return False

    def install(self):
        self.root = os.path.join(self.dir, "demo")
        t0 = time.monotonic()
        out = subprocess.run([self.program, "--init-installation", self.root, "--grupo", str(os.getgid())], env=self.env,
                             capture_output=True, text=True, timeout=300)
        if out.returncode != 0 and not leak_checker_crashed(out.stderr):
            raise Failure(f"--init-installation failed ({out.returncode}): {out.stderr}")
        log(f"demo installation in {self.root} ({time.monotonic() - t0:.1f} s)")

    def _spawn(self, args, name, **kw):
        out = open(os.path.join(self.dir, f"{name}.log"), "wb")
        p = subprocess.Popen(args, env=self.env, stdout=kw.pop("stdout", out), stderr=out,
                             stdin=subprocess.DEVNULL, **kw)
        out.close()
        self.procs.append((name, p))
        return p

    def start_display(self):
        xvfb = shutil.which("Xvfb")
        if not xvfb:
            raise Skip("Xvfb is not installed: no X server can be started")
        read_fd, write_fd = os.pipe()
        try:
            p = self._spawn([xvfb, "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], "xvfb", pass_fds=(write_fd,))
        finally:
            os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 30
        with os.fdopen(read_fd, "rb", buffering=0) as pipe:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = pipe.read(16)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            p.kill()
            with open(os.path.join(self.dir, "xvfb.log"), errors="replace") as f:
                raise Skip("no X server could be started (Xvfb): " + f.read()[-2000:])
        self.env["DISPLAY"] = ":" + number.decode().strip()
        log(f"X server on display {self.env['DISPLAY']}")

    def start_window_manager(self):
        self._spawn(["openbox", "--sm-disable"], "openbox")
        # openbox is managing the screen once it has set its check window on the root
        self.wait(lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
            capture_output=True).stdout, 20, "the window manager (openbox) to start")

    def start_session_bus(self):
        p = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], "dbus",
                        stdout=subprocess.PIPE)
        address = p.stdout.readline().decode().strip()
        if not address:
            raise Failure("the private session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[k] = self.env[k]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        # The accessibility bus: its launcher is started by the session bus when first asked.
        self.wait(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True).returncode == 0,
            20, "the accessibility bus")
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        Atspi.init()
        self.atspi = Atspi
        self.desktop = Atspi.get_desktop(0)
        # Nothing is cached: every read asks the program, as the screen is now.
        self.desktop.set_cache_mask(Atspi.Cache.NONE)

    # ------------------------------------------------------------------ the program

    def start(self, *args):
        """Starts the program as the run script does: on its installation, no login given."""
        self.app_proc = subprocess.Popen(
            [self.program, *args], env=self.env, stdin=subprocess.DEVNULL,
            stdout=open(os.path.join(self.dir, "program.out"), "ab"),
            stderr=open(os.path.join(self.dir, "program.err"), "ab"))
        self.app = None
        log(f"program started, pid {self.app_proc.pid}")

    def application(self):
        """The program's object on the accessibility bus."""
        if self.app is not None:
            return self.app
        for i in range(self.desktop.get_child_count()):
            try:
                a = self.desktop.get_child_at_index(i)
                if a is not None and a.get_process_id() == self.app_proc.pid:
                    a.set_cache_mask(self.atspi.Cache.NONE)
                    self.app = a
                    return a
            except Exception:
                continue
        return None

    def running(self):
        return self.app_proc is not None and self.app_proc.poll() is None

    def login(self, user="admin", password="clave-e2e"):
        """Types the login into "Control de acceso" and waits for the main window's session."""
        self.type_login(user, password)
        main = self.wait_window("Toma de muestras laboratorio", role="frame")
        company = self.wait_text("Compañia:", "LABORATORIO CLINICO DEMO", within=main)
        self.wait_text("Usuario:", "ADMINISTRADOR DEL SISTEMA", within=main)
        log(f"logged in: company {self.text(company)!r}")
        return main

    def type_login(self, user, password):
        """Types the login into "Control de acceso", F2, and waits for the dialog to close."""
        dialog = self.wait_window("Control de acceso")
        self.wait_focus("Usuario :", within=dialog)
        self.type(user)
        self.key("Return")  # Enter goes on to the next field
        clave = self.wait_focus("Clave :", within=dialog)
        self.check(clave.get_role() == self.atspi.Role.PASSWORD_TEXT,
                   "the password field is announced as a password field")
        self.type(password)
        self.check(password not in self.text(clave), "the password is not read out")
        self.key("F2")
        self.wait_gone(dialog, "the login dialog to close")

    # ------------------------------------------------------------------ keyboard and pointer

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=60)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def key(self, *keys):
        for k in keys:
            self.xdotool("key", "--delay", "30", k)

    def click(self, obj):
        x, y, w, h = self.extents(obj)
        self.check(w > 0 and h > 0, f"{self.describe(obj)} is on the screen")
        self.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1")

    def extents(self, obj):
        r = obj.get_extents(self.atspi.CoordType.SCREEN)
        return r.x, r.y, r.width, r.height

    def screenshot(self, name):
        path = os.path.join(self.dir, f"{name}.png")
        subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True,
                       timeout=60)
        return path

    # ------------------------------------------------------------------ reading the screen

    def role_name(self, obj):
        try:
            return obj.get_role_name()
        except Exception:
            return "?"

    def describe(self, obj):
        try:
            return f"{obj.get_role_name()} {obj.get_name()!r}"
        except Exception:
            return "(gone)"

    def states(self, obj):
        try:
            return obj.get_state_set()
        except Exception:
            return None

    def has(self, obj, state):
        s = self.states(obj)
        return s is not None and s.contains(getattr(self.atspi.StateType, state.upper()))

    def children(self, obj):
        try:
            n = obj.get_child_count()
        except Exception:
            return []
        out = []
        for i in range(n):
            try:
                c = obj.get_child_at_index(i)
            except Exception:
                continue
            if c is not None:
                out.append(c)
        return out

    def walk(self, root, into_lists=False):
        """Every object under root that is showing; lists and tables are entered on request."""
        stack = [root]
        while stack:
            o = stack.pop()
            yield o
            try:
                role = o.get_role()
            except Exception:
                continue
            if not into_lists and role in (self.atspi.Role.TABLE, self.atspi.Role.TREE_TABLE,
                                           self.atspi.Role.LIST, self.atspi.Role.TREE):
                continue
            kids = [c for c in self.children(o) if self.has(c, "showing")]
            stack.extend(reversed(kids))

    def windows(self):
        app = self.application()
        return self.children(app) if app is not None else []

    def find(self, name=None, role=None, within=None, into_lists=False, showing=True):
        """The first object with that name (as announced) and role, or None. Without a role,
        labels are passed over: an editor is announced by the label beside it."""
        roots = [within] if within is not None else self.windows()
        for root in roots:
            for o in self.walk(root, into_lists):
                try:
                    if role is not None and o.get_role_name() != role:
                        continue
                    if role is None and name is not None and o.get_role() == self.atspi.Role.LABEL:
                        continue
                    if name is not None and normal(o.get_name()) != normal(name):
                        continue
                except Exception:
                    continue
                if showing and not self.has(o, "showing") and o is not root:
                    continue
                return o
        return None

    def find_all(self, role, within, into_lists=False):
        return [o for o in self.walk(within, into_lists) if self.role_name(o) == role]

    def text(self, obj):
        """What a screen reader reads in a field: its text, or for a picker the item shown."""
        try:
            if obj.get_role() == self.atspi.Role.COMBO_BOX:
                t = obj.get_text_iface()
                if t is not None:  # the item shown, as the picker itself reads it out
                    return t.get_text(0, t.get_character_count())
                for c in self.children(obj):
                    if c.get_role() in (self.atspi.Role.TEXT, self.atspi.Role.ENTRY):
                        return self.text(c)
                for c in self.children(obj):
                    sel = c.get_selection_iface()
                    if sel is not None and sel.get_n_selected_children() > 0:
                        return sel.get_selected_child(0).get_name()
                return ""
            t = obj.get_text_iface()
            if t is None:
                return obj.get_name() or ""
            return t.get_text(0, t.get_character_count())
        except Exception:
            return ""

    def focused(self):
        """The object that has the keyboard focus in the active window of the program: the
        innermost one (a window inside the main window reports the focus as well)."""
        found = None
        for w in self.windows():
            if not self.has(w, "active"):
                continue
            for o in self.walk(w):
                if self.has(o, "focused"):
                    found = o
        return found

    # ------------------------------------------------------------------ waiting

    def wait(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if self.app_proc is not None and self.app_proc.poll() is not None:
                raise Failure(f"the program ended (status {self.app_proc.returncode}) "
                              f"while waiting for {what}")
            if time.monotonic() > deadline:
                raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
            time.sleep(0.05)

    def wait_until(self, condition, timeout):
        """The condition's value once true, or None after `timeout` seconds."""
        try:
            return self.wait(condition, timeout, "")
        except Failure:
            return None

    def wait_window(self, title, role=None, timeout=TIMEOUT):
        def found():
            for w in self.windows():
                try:
                    if normal(w.get_name()) == normal(title) and (role is None or w.get_role_name() == role):
                        return w
                except Exception:
                    pass
            return None
        return self.wait(found, timeout, f"the window {title!r}")

    def wait_object(self, name, role=None, within=None, timeout=TIMEOUT):
        return self.wait(lambda: self.find(name, role, within), timeout,
                         f"{role or 'an object'} {name!r}")

    def announced(self, obj):
        """The name the focused object is announced by: its own, or for the unnamed part of a
        control that has the focus (the edit of a combo box, the page of a text box), the
        control's."""
        try:
            own = normal(obj.get_name())
            if own:
                return own
            parent = obj.get_parent()
            return normal(parent.get_name()) if parent is not None else ""
        except Exception:
            return ""

    def focus_on(self, name):
        f = self.focused()
        return f if f is not None and self.announced(f) == normal(name) else None

    def wait_focus(self, name, within=None, timeout=TIMEOUT):
        """Waits until the focus is on the control announced by `name`."""
        last = [None]

        def on_it():
            f = self.focused()
            last[0] = f
            return f if f is not None and self.announced(f) == normal(name) else None
        try:
            return self.wait(on_it, timeout, f"the focus on {name!r}")
        except Failure as e:
            raise Failure(f"{e} (it is on {self.describe(last[0]) if last[0] else 'nothing'})")

    def wait_text(self, name, expected, within=None, timeout=TIMEOUT):
        """Waits until the field announced by `name` reads `expected` (a string or a predicate)."""
        last = [None]

        def reads():
            o = self.find(name, within=within)
            if o is None:
                return None
            last[0] = self.text(o)
            ok = expected(last[0]) if callable(expected) else last[0] == expected
            return o if ok else None
        try:
            return self.wait(reads, timeout, f"{name!r} to read {expected!r}")
        except Failure as e:
            raise Failure(f"{e} (it reads {last[0]!r})")

    def wait_gone(self, obj, what, timeout=TIMEOUT):
        def gone():
            try:
                return obj not in self.windows() or not self.has(obj, "showing")
            except Exception:
                return True
        self.wait(gone, timeout, what)

    def tab_to(self, name, within=None, key="Tab", limit=30):
        """Moves the focus with Tab (or another key) until it is on `name`, as a person
        listening to a screen reader does."""
        for _ in range(limit):
            f = self.focus_on(name)
            if f is not None:
                return f
            self.key(key)
            time.sleep(0.05)
        return self.wait_focus(name, within, timeout=5)

    def check(self, condition, what):
        if not condition:
            raise Failure(f"expected: {what}")
        log(f"ok: {what}")

    def expect(self, condition, what):
        """As check, but the person goes on: the test fails at its end."""
        if condition:
            log(f"ok: {what}")
        else:
            self.faults.append(f"expected: {what}")
            log(f"FAULT: expected: {what}")
            self.screenshot(f"fault-{len(self.faults)}")
        return condition

    # ------------------------------------------------------------------ the end

    def end_within(self, how, action, limit=5.0, grace=5.0):
        """Does `action` (menu, close button, signal) and checks the program's end: within
        `limit` seconds, with status 0. Returns the seconds it took."""
        t0 = time.monotonic()
        action()
        try:
            status = self.app_proc.wait(timeout=limit + grace)
        except subprocess.TimeoutExpired:
            where = self.where_it_sits()
            self.app_proc.kill()
            self.app_proc.wait()
            raise Failure(f"the program did not end within {limit + grace:.0f} s after {how}"
                          f"{where}")
        took = time.monotonic() - t0
        log(f"the program ended {took:.2f} s after {how}, status {status}")
        if status != 0 and self.leak_checker_failed():
            log("the leak checker's tracer crashed at the exit (see program.err); its status is not the program's")
            status = 0
        self.check(status == 0, f"exit status 0 after {how} (it was {status})")
        self.check(took <= limit, f"the end within {limit:.0f} s after {how} (it took {took:.2f} s)")
        return took

    def leak_checker_failed(self):
        """True when LeakSanitizer's tracer failed at the exit, with no leak reported."""
        path = os.path.join(self.dir, "program.err")
        try:
            with open(path, errors="replace") as f:
                err = f.read()
        except OSError:
            return False
        return leak_checker_crashed(err)

    def where_it_sits(self):
        """Where a program that did not end is: each thread's wait in the kernel ("running"
        when it is busy), and the main thread's stack when gdb is at hand."""
        pid = self.app_proc.pid
        lines = []
        try:
            for tid in sorted(os.listdir(f"/proc/{pid}/task"), key=int):
                with open(f"/proc/{pid}/task/{tid}/comm") as c, open(f"/proc/{pid}/task/{tid}/wchan") as w:
                    wchan = w.read().strip()
                    lines.append(f"{tid} {c.read().strip()}: {'running' if wchan == '0' else wchan}")
        except OSError:
            pass
        where = ("; its threads: " + ", ".join(lines)) if lines else ""
        if shutil.which("gdb"):
            out = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "bt 25"],
                                 capture_output=True, text=True, timeout=60).stdout
            frames = [line for line in out.splitlines() if line.startswith("#")]
            if frames:
                where += "\nits main thread:\n" + "\n".join(frames)
        return where

    def wait_idle(self, timeout=TIMEOUT):
        """Waits until the program's main thread sits in its event loop's wait (poll) with
        nothing to do, as it does when a person's session ends: a signal then cuts that wait
        short, which a busy program never meets."""
        path = f"/proc/{self.app_proc.pid}/syscall"
        quiet = 0
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.running():
            try:
                with open(path) as f:
                    number = f.read().split(" ", 1)[0].strip()
            except OSError:
                number = ""  # not readable here: time alone tells
            # poll and ppoll on x86-64, ppoll on arm64
            quiet = quiet + 1 if number in ("7", "271", "73", "") else 0
            if quiet >= 10:
                return
            time.sleep(0.05)
        raise Failure("the program never went idle in its event loop")

    def signal(self, number, idle=True):
        """Sends the signal; by default once the program waits for events, as a session
        manager's signal usually finds it."""
        if idle:
            self.wait_idle()
        os.kill(self.app_proc.pid, number)

    def databases(self):
        return [os.path.join(self.root, "datos", "general.fdb"),
                os.path.join(self.root, "datos", "001", "zentavo.fdb")]

    def _fb_env(self):
        env = dict(self.env)
        # the same engine configuration the program wrote for itself
        conf = os.path.join(tempfile.gettempdir(), f"tomamuestras-firebird-{os.getuid()}")
        if os.path.isdir(conf):
            env["FIREBIRD"] = conf
        return env

    def check_databases_clean(self):
        self.check(not self.running(), "the program has ended before its databases are looked at")
        for db in self.databases():
            out = subprocess.run(["gfix", "-v", "-full", "-user", "SYSDBA", db], env=self._fb_env(),
                                 capture_output=True, text=True, timeout=300)
            report = (out.stdout + out.stderr).strip()
            self.check(out.returncode == 0 and not report,
                       f"gfix -v -full reports nothing on {os.path.basename(db)}"
                       + (f" (it reports: {report})" if report else ""))

    def sql(self, statement, db=None):
        """Rows of a query on the company database, after the end, as lists of strings."""
        self.check(not self.running(), "the program has ended before its database is read")
        db = db or self.databases()[1]
        script = f"set list on;\n{statement};\n"
        out = subprocess.run(["isql-fb", "-q", "-user", "SYSDBA", db], input=script,
                             env=self._fb_env(), capture_output=True, text=True, timeout=120)
        if out.returncode != 0 or "Statement failed" in out.stderr:
            raise Failure(f"isql-fb: {out.stderr.strip()}")
        rows, row = [], {}
        for line in out.stdout.splitlines():
            if not line.strip():
                if row:
                    rows.append(row)
                    row = {}
                continue
            m = re.match(r"^(\S+)\s+(.*)$", line)
            if m:
                row[m.group(1).upper()] = m.group(2).strip()
        if row:
            rows.append(row)
        return rows

    def run_script(self, db, path=None, text=None):
        """Runs an SQL script (a file, or the statements given) on a database as SYSDBA, while
        the program is not running; it stops at its first error."""
        if self.running():
            raise Failure("a script on the databases while the program is running")
        args = ["isql-fb", "-q", "-bail", "-ch", "UTF8", "-user", "SYSDBA", "-password", "masterkey", db]
        if path:
            args += ["-i", path]
        out = subprocess.run(args, input=text or "", env=self._fb_env(), capture_output=True,
                             encoding="utf-8", errors="replace", timeout=300)
        if out.returncode != 0 or "Statement failed" in out.stderr:
            raise Failure(f"isql-fb on {db} ({path or 'statements'}): {out.stderr.strip()}")
        log(f"ran {os.path.basename(path) if path else text.strip()!r} on {os.path.relpath(db, self.root)}")

    def errors_logged(self):
        path = os.path.join(self.root, "ERRORES.TXT")
        if not os.path.exists(path):
            return ""
        with open(path, "rb") as f:
            return f.read().decode("latin-1", errors="replace").strip()

    # ------------------------------------------------------------------ tear-down

    def close(self):
        if self.failed:
            try:
                if "DISPLAY" in self.env:
                    shot = self.screenshot("failure")
                    log(f"screen at the failure: {shot}")
            except Exception:
                pass
        if self.app_proc is not None and self.app_proc.poll() is None:
            self.app_proc.kill()
            self.app_proc.wait()
        for name, p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if self.failed:
            # the logs and screenshots, beside the test (the build's folder), for a look
            keep = os.path.join(os.getcwd(), "e2e-artifacts", self.name)
            shutil.rmtree(keep, ignore_errors=True)
            os.makedirs(keep, exist_ok=True)
            for f in glob.glob(os.path.join(self.dir, "*.log")) + glob.glob(os.path.join(self.dir, "*.png")) + \
                    glob.glob(os.path.join(self.dir, "program.*")):
                shutil.copy(f, keep)
            for name in ("program.err", "program.out"):
                path = os.path.join(self.dir, name)
                if os.path.exists(path) and os.path.getsize(path):
                    with open(path, errors="replace") as f:
                        log(f"{name}:\n{f.read()[-4000:]}")
            log(f"logs and screenshots in {keep}")
        if os.environ.get("TM_TEST_KEEP"):
            log(f"kept {self.dir}")
        else:
            shutil.rmtree(self.dir, ignore_errors=True)


def main(scenarios):
    """Runs one scenario: e2e.py PROGRAM NAME. Exit 0 passed, 1 failed, 77 skipped."""
    if len(sys.argv) != 3 or sys.argv[2] not in scenarios:
        print(f"usage: {sys.argv[0]} PROGRAM {{{','.join(scenarios)}}}", file=sys.stderr)
        return 2
    program, name = sys.argv[1], sys.argv[2]
    t0 = time.monotonic()
    try:
        scenarios[name](program)
    except Skip as e:
        log(f"SKIPPED: {e}")
        return SKIP
    except Failure as e:
        log(f"FAILED: {e}")
        return 1
    finally:
        log(f"{name}: {time.monotonic() - t0:.1f} s")
    return 0
