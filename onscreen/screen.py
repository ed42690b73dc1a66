"""A private X screen for on-screen tests of the real programs.

Screen() starts Xvfb on a free display, openbox as the window manager, a session bus
and a HOME of its own; run() starts a program there with VL_UI_DUMP set, so that its
widget tree can be read (dump()) after each step a person takes (key(), type(),
click()). Waits are bounded and wait on the dump, never on fixed sleeps; a failed
wait raises with what was seen, and the last dump is kept in the test's folder.

    with Screen("main_window") as s:
        app = s.run(VELLICOR)
        main = s.wait_for(lambda d: d.window("Vellicor"), "the main window")
        s.maximise(app)
        ...
Everything it starts is ended by pid when the block ends.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's skip code (SKIP_RETURN_CODE)

# Sanitizer builds run several times slower; every bound grows with them.
SLOW = 4.0 if os.environ.get("VL_ONSCREEN_SLOW") or "asan" in os.environ.get("VL_BUILD_DIR", "") else 1.0

OPENBOX_RC = """<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="W-Up"><action name="Maximize"/></keybind>
    <keybind key="W-Down"><action name="Unmaximize"/></keybind>
  </keyboard>
  <mouse>
    <!-- A click gives a window the focus and raises it, as on a person's desktop; without
         it a window that did not get the focus when it was mapped never gets it. -->
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
  <applications/>
</openbox_config>
"""


class ScreenError(AssertionError):
    pass


def need_tools():
    """Exits with the skip code when the screen's programs are missing."""
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "dbus-daemon") if not shutil.which(t)]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        sys.exit(SKIP)


class Dump:
    """One widget-tree dump: a list of dicts (see platform/ui/qt/ui_qt_dump.h)."""

    def __init__(self, rows):
        self.rows = rows

    def __iter__(self):
        return iter(self.rows)

    def find(self, **want):
        """The rows whose fields equal every given value; text_has= matches a part."""
        part = want.pop("text_has", None)
        out = []
        for r in self.rows:
            if all(r.get(k) == v for k, v in want.items()) and (part is None or part in r.get("text", "")):
                out.append(r)
        return out

    def one(self, **want):
        rows = self.find(**want)
        return rows[0] if rows else None

    def window(self, title_has):
        """The visible top-level window whose title contains title_has."""
        for r in self.rows:
            if r["kind"] == "widget" and r["depth"] == 0 and r["visible"] and title_has in r["text"]:
                return r
        return None

    def top(self):
        """The first visible top-level window, or None."""
        return next((r for r in self.rows if r["kind"] == "widget" and r["depth"] == 0 and r["visible"]), None)

    def inside(self, top):
        """The rows of one top-level window (a row returned by window())."""
        out, on = [], False
        for r in self.rows:
            if r["depth"] == 0 and r["kind"] == "widget":
                on = r is top
                continue
            if on:
                out.append(r)
        return Dump(out)

    def menu(self, path, cmd=None, text=None):
        """A menu entry by its menu path ("File", "Tools/Options") and command or text."""
        for r in self.rows:
            if r["kind"] == "action" and r.get("menu") == path:
                if (cmd is not None and r["cmd"] == cmd) or (text is not None and r["text"] == text):
                    return r
        return None

    def toolbar_buttons(self):
        return [r for r in self.rows if r["kind"] == "action" and r.get("menu") == "" and "x" in r]

    def summary(self):
        lines = []
        for r in self.rows:
            if not r.get("visible", True):
                continue
            geo = f'{r.get("w", "?")}x{r.get("h", "?")}+{r.get("x", "?")}+{r.get("y", "?")}'
            what = r.get("class") or r["qt"]
            extra = f' cmd={r["cmd"]}' if "cmd" in r else ""
            lines.append("  " * r["depth"] + f'{r["kind"]} {what} id={r.get("id", "")}{extra} "{r.get("text", "")[:60]}" {geo}'
                         + ("" if r.get("enabled", True) else " disabled"))
        return "\n".join(lines)


def center(r):
    return r["x"] + r["w"] // 2, r["y"] + r["h"] // 2


def contains(outer, inner, slack=0):
    return (inner["x"] >= outer["x"] - slack and inner["y"] >= outer["y"] - slack
            and inner["x"] + inner["w"] <= outer["x"] + outer["w"] + slack
            and inner["y"] + inner["h"] <= outer["y"] + outer["h"] + slack)


class Program:
    def __init__(self, proc, dump_path):
        self.proc = proc
        self.pid = proc.pid
        self.dump_path = dump_path
        self.window_id = None


class Screen:
    def __init__(self, name, size="1600x1000"):
        need_tools()
        self.name = name
        self.size = size
        base = os.environ.get("VL_ONSCREEN_DIR") or tempfile.gettempdir()
        self.dir = tempfile.mkdtemp(prefix=f"onscreen-{name}-", dir=base)
        self.home = os.path.join(self.dir, "home")
        self.procs = []  # everything this screen started, ended by pid
        self.programs = []
        self.env = None
        self.last = None

    # --- the screen ---

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None and self.last is not None:
            with open(os.path.join(self.dir, "last-dump.txt"), "w") as f:
                f.write(self.last.summary())
            print(f"last dump: {self.dir}/last-dump.txt", file=sys.stderr)
        self.stop(keep=kind is not None)
        return False

    def _spawn(self, argv, log, env=None):
        out = open(os.path.join(self.dir, log), "ab")
        p = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                             env=env or self.env, start_new_session=True)
        self.procs.append(p)
        return p

    def start(self):
        for sub in ("data", "config", "state", "cache", "runtime"):
            os.makedirs(os.path.join(self.home, sub), exist_ok=True)
        os.chmod(os.path.join(self.home, "runtime"), 0o700)
        n = 90 + os.getpid() % 400
        while os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
            n += 1
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "XDG_", "DBUS_", "WAYLAND"))}
        env.update(DISPLAY=f":{n}", HOME=self.home, QT_QPA_PLATFORM="xcb",
                   XDG_DATA_HOME=f"{self.home}/data", XDG_CONFIG_HOME=f"{self.home}/config",
                   XDG_STATE_HOME=f"{self.home}/state", XDG_CACHE_HOME=f"{self.home}/cache",
                   XDG_RUNTIME_DIR=f"{self.home}/runtime", LANG="C.UTF-8")
        self.env = env
        self._spawn(["Xvfb", f":{n}", "-screen", "0", f"{self.size}x24", "-nolisten", "tcp"], "xvfb.log")
        self._until(lambda: os.path.exists(f"/tmp/.X11-unix/X{n}"), 60, "the X server's socket")
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1", "--nopidfile"], "bus.log")
        bus_log = os.path.join(self.dir, "bus.log")
        self._until(lambda: os.path.getsize(bus_log) > 0, 60, "the session bus")
        with open(bus_log) as f:
            env["DBUS_SESSION_BUS_ADDRESS"] = f.readline().strip()
        rc = os.path.join(self.dir, "openbox-rc.xml")
        with open(rc, "w") as f:
            f.write(OPENBOX_RC)
        ready = os.path.join(self.dir, "wm-ready")
        self._spawn(["openbox", "--config-file", rc, "--startup", f"touch {ready}"], "wm.log")
        self._until(lambda: os.path.exists(ready), 60, "the window manager")

    def stop(self, keep=False):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5 * SLOW)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.procs.clear()
        if not keep:
            shutil.rmtree(self.dir, ignore_errors=True)

    def _until(self, cond, seconds, what):
        end = time.monotonic() + seconds * SLOW
        while time.monotonic() < end:
            v = cond()
            if v:
                return v
            time.sleep(0.05)
        raise ScreenError(f"timed out waiting for {what}")

    def wait_until(self, cond, what, seconds=60):
        """Waits, bounded, for a state outside the widget tree (a program's exit, a file)."""
        return self._until(cond, seconds, what)

    def ended(self, prog, seconds, what):
        """Waits, bounded, for prog to end by itself (a dialog preview closed by its button); its
        output."""
        self._until(lambda: prog.proc.poll() is not None, seconds, what)
        return self.log(prog)

    def answered(self, prog, button, seconds, what, answer, about):
        """Presses `button` (a dump row) of a dialog preview, waits, bounded, for the preview
        to end and fails unless its output holds `answer` (`about` names it); the output."""
        self.click_on(button)
        out = self.ended(prog, seconds, what)
        check(answer in out, f"{about}: {out!r}")
        return out

    # --- programs ---

    def run(self, argv, env=None, cwd=None):
        """Starts a program on this screen, with its widget tree dumped on request."""
        dump = os.path.join(self.dir, f"dump-{len(self.programs)}.jsonl")
        e = dict(self.env)
        e["VL_UI_DUMP"] = dump
        e.update(env or {})
        log = open(os.path.join(self.dir, f"program-{len(self.programs)}.log"), "ab")
        p = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=e,
                             cwd=cwd or self.home, start_new_session=True)
        self.procs.append(p)
        prog = Program(p, dump)
        self.programs.append(prog)
        return prog

    def log(self, prog=None):
        i = self.programs.index(prog or self.programs[-1])
        with open(os.path.join(self.dir, f"program-{i}.log"), errors="replace") as f:
            return f.read()

    def dump(self, prog=None, seconds=30):
        """The program's widget tree now (asks it by SIGUSR1, waits for the file)."""
        prog = prog or self.programs[-1]
        if prog.proc.poll() is not None:
            raise ScreenError(f"the program ended (exit {prog.proc.returncode}):\n{self.log(prog)[-3000:]}")
        try:
            os.unlink(prog.dump_path)
        except FileNotFoundError:
            pass
        # SIGUSR1 ends a program that has not installed its handler yet.
        self._until(lambda: self._catches_usr1(prog), seconds, "the program to take dump requests")
        os.kill(prog.pid, signal.SIGUSR1)
        end = time.monotonic() + seconds * SLOW
        while not os.path.exists(prog.dump_path):
            if time.monotonic() > end or prog.proc.poll() is not None:
                raise ScreenError("the program wrote no widget dump" + (
                    f" and ended (exit {prog.proc.returncode})" if prog.proc.poll() is not None else ""))
            time.sleep(0.03)
        with open(prog.dump_path, encoding="utf-8", errors="replace") as f:
            self.last = Dump([json.loads(line) for line in f if line.strip()])
        return self.last

    @staticmethod
    def _catches_usr1(prog):
        if prog.proc.poll() is not None:
            raise ScreenError(f"the program ended (exit {prog.proc.returncode})")
        try:
            with open(f"/proc/{prog.pid}/status") as f:
                for line in f:
                    if line.startswith("SigCgt:"):
                        return int(line.split()[1], 16) & (1 << (signal.SIGUSR1 - 1)) != 0
        except FileNotFoundError:
            pass
        return False

    def wait_for(self, cond, what, prog=None, seconds=60):
        """Dumps until cond(dump) gives a true value, and returns that value. The one way a
        test waits for a state of the program: cond checks that state itself (the laid-out
        controls, the text shown), never a sign that comes before it (a window's new size
        comes before its layout). The bound is generous: a loaded machine is slow."""
        end = time.monotonic() + seconds * SLOW
        while True:
            d = self.dump(prog)
            v = cond(d)
            if v:
                return v
            if time.monotonic() > end:
                raise ScreenError(f"timed out waiting for {what}; last dump:\n{d.summary()[:20000]}\n"
                                  f"the program's log ends:\n{self.log(prog)[-2500:]}")
            time.sleep(0.1)

    def wait_checked(self, checks, what, prog=None, seconds=60):
        """Dumps until every check holds, and returns that dump: checks(d) gives pairs of
        (holds, what it says). A test states its checks once and waits for exactly them,
        never for a sign that comes first (a window's new size comes before its layout has
        moved the controls). A row missing from the dump counts as not holding yet. On timeout
        it fails with the checks that did not hold and the last dump."""
        failing = []

        def cond(d):
            nonlocal failing
            try:
                failing = [text for ok, text in checks(d) if not ok]
            except (KeyError, TypeError, IndexError, AttributeError, StopIteration) as e:
                failing = [f"{what}: a control it names is not there ({e!r})"]
            return None if failing else d
        try:
            return self.wait_for(cond, what, prog=prog, seconds=seconds)
        except ScreenError as e:
            raise ScreenError(f"{what}: still not so: " + "; ".join(failing) + "\n" + str(e)) from None

    def layer_dump(self, prog=None):
        """The layer's own window tree, written beside the last dump."""
        prog = prog or self.programs[-1]
        with open(prog.dump_path + ".layer", errors="replace") as f:
            return f.read()

    # --- a person's input ---

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def key(self, *keys):
        self.xdotool("key", "--delay", 60, *keys)

    def type(self, text):
        self.xdotool("type", "--delay", 30, "--", text)

    def pointer(self):
        """Where the pointer is now, as (x, y)."""
        place = dict(line.split("=", 1) for line in self.xdotool("getmouselocation", "--shell").split())
        return int(place["X"]), int(place["Y"])

    def move_to(self, x, y):
        # A synchronous move to where the pointer already is waits for a motion that never
        # comes (about 15 s): a second click on one spot is given from there.
        if self.pointer() != (int(x), int(y)):
            self.xdotool("mousemove", "--sync", x, y)

    # Longer than a double click's interval (Qt's default is 400 ms): separate clicks on one
    # spot are given at least this far apart, as a person gives them.
    CLICK_GAP = 0.6

    def pause_after_click(self):
        """Waits until a press on the last click's spot counts as a new click."""
        left = getattr(self, "_last_click", 0) + self.CLICK_GAP - time.monotonic()
        if left > 0:
            time.sleep(left)

    def click(self, x, y, button=1, repeat=1):
        self.move_to(x, y)
        self.pause_after_click()
        self.xdotool("click", "--repeat", repeat, "--delay", 80, button)
        self._last_click = time.monotonic()

    def click_on(self, row, button=1, repeat=1):
        self.click(*center(row), button=button, repeat=repeat)

    def click_until(self, find, cond, what, prog=None, tries=3, seconds=5):
        """Clicks the row find(dump) names until cond holds: a loaded machine may lose a
        click given while the window is still being mapped, placed or raised, so each try
        reads the row's place afresh."""
        for attempt in range(tries):
            row = find(self.dump(prog))
            if row:
                self.click_on(row)
            try:
                return self._until(lambda: cond(), seconds, what)
            except ScreenError:
                if attempt == tries - 1:
                    raise

    def hover(self, row):
        """Moves the mouse onto the row from just outside it, as a hand does."""
        x, y = center(row)
        self.move_to(max(0, row["x"] - 30), max(0, row["y"] + row["h"] + 30))
        self.move_to(x, y)

    def window_ids(self, prog=None):
        prog = prog or self.programs[-1]
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(prog.pid)], env=self.env,
                           capture_output=True, text=True)
        return [w for w in r.stdout.split() if w]

    def window_id(self, title_has, prog=None):
        def find():
            for w in self.window_ids(prog):
                r = subprocess.run(["xdotool", "getwindowname", w], env=self.env, capture_output=True, text=True)
                if title_has in r.stdout:
                    return w
            return None
        return self._until(find, 60, f"a window titled '{title_has}'")

    def activate(self, title_has, prog=None):
        w = self.window_id(title_has, prog)
        subprocess.run(["xdotool", "windowactivate", "--sync", w], env=self.env, capture_output=True)
        return w

    def maximise(self, title_has, prog=None):
        """Maximises a window as a person does (the window manager's key)."""
        self.activate(title_has, prog)
        self.key("super+Up")

    def restore(self, title_has, prog=None):
        self.activate(title_has, prog)
        self.key("super+Down")

    def resize(self, title_has, w, h, prog=None):
        """Sizes a window as a person dragging its corner would end up."""
        wid = self.window_id(title_has, prog)
        self.xdotool("windowsize", wid, w, h)

    def screen_size(self):
        w, h = self.size.split("x")
        return int(w), int(h)

    def shot(self, path):
        """A screenshot, for people looking at a failure (tests never read pixels)."""
        if shutil.which("import"):
            subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True)


class _StartedByProgram:
    """A process one of the screen's programs started (not this screen), seen through
    the few calls Program and Screen.stop make on a Popen; ended by its pid."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except FileNotFoundError:
            state = "X"
        if state in ("Z", "X"):
            self.returncode = 0
        return self.returncode

    def terminate(self):
        if self.poll() is None:
            os.kill(self.pid, signal.SIGTERM)

    def kill(self):
        if self.poll() is None:
            os.kill(self.pid, signal.SIGKILL)

    def wait(self, timeout=None):
        end = time.monotonic() + (timeout or 1e9)
        while self.poll() is None:
            if time.monotonic() > end:
                raise subprocess.TimeoutExpired(str(self.pid), timeout)
            time.sleep(0.05)
        return self.returncode


def processes_named(name):
    """(pid, stat fields after the name) of the live processes whose program is called name."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            comm = stat.split("(", 1)[1].rsplit(")", 1)[0]
            fields = stat.rsplit(")", 1)[1].split()
        except (FileNotFoundError, IndexError, ProcessLookupError):
            continue
        if comm == name[:15] and fields[0] not in ("Z", "X"):
            yield int(entry), fields


def children_named(pid, name):
    """Pids of the live child processes of pid whose program is called name."""
    return [p for p, fields in processes_named(name) if int(fields[1]) == pid]


def adopt_child(screen, parent, name, seconds=60):
    """Waits for the program `parent` to start `name`, and gives it to the screen as one
    of its programs (dumped on request, ended when the screen stops). It dumps to the
    file named in its environment, which it inherits from its parent."""
    pids = screen._until(lambda: children_named(parent.pid, name), seconds, f"{name} started by pid {parent.pid}")
    proc = _StartedByProgram(pids[0])
    screen.procs.append(proc)
    prog = Program(proc, parent.dump_path)
    screen.programs.append(prog)
    return prog


# --- the programs under test ---

def build_program(*parts):
    """A program the build made, by its path below the build folder."""
    return os.path.join(os.path.dirname(os.environ["VL_ONSCREEN_DIR"]), *parts)


def skip_unless_built(program):
    """Ends the test as skipped when the build made no `program` (its part is off)."""
    if not os.path.exists(program):
        print(f"{os.path.basename(program)} is not built")
        sys.exit(SKIP)


def start_preview(s, program, arg, title, ready, what):
    """Runs a dialog-preview program on `arg` and waits until its window titled `title`
    shows what ready(dump) wants; the program, that dump and the window's row."""
    prog = s.run([program, arg])
    d = s.wait_for(lambda d: d.window(title) and ready(d) and d, what, prog=prog)
    return prog, d, d.window(title)


def run_preview(name, program, arg, title, ready, what, body):
    """A test of a dialog-preview program: skipped where the build made no `program`; else, on
    a screen named `name`, the program started on `arg` as start_preview starts it, then
    body(s, prog, dump, window); the test's exit status."""
    skip_unless_built(program)
    with Screen(name) as s:
        body(s, *start_preview(s, program, arg, title, ready, what))
    return all_passed()


def run_steps(name, steps, fresh=False):
    """Runs each step(s) on a screen named `name`, one screen for them all or (fresh) a new
    one for each; reports them passed and gives the exit status."""
    if fresh:
        for step in steps:
            with Screen(name) as s:
                step(s)
    else:
        with Screen(name) as s:
            for step in steps:
                step(s)
    return all_passed(len(steps))


def skip_unless_export():
    """Ends the test as skipped when the build made no export tool (VL_EXPORT)."""
    if not os.environ.get("VL_EXPORT"):
        print("skipped: no vl-export")
        sys.exit(SKIP)


def exported(s, db, name="export.txt"):
    """The references of the database `db` as the program's export tool writes them, into
    `name` in the screen's folder; empty for a database without references. Fails when the
    tool does."""
    out = os.path.join(s.dir, name)
    if os.path.exists(out):
        os.unlink(out)
    r = subprocess.run([os.environ["VL_EXPORT"], db, out], capture_output=True, text=True)
    if "no references" in r.stderr:
        return ""
    if r.returncode != 0:
        fail(f"vl-export {db} failed: {r.stdout} {r.stderr}")
    with open(out, encoding="latin-1") as f:
        return f.read()


def ostrel_splash_gone(d):
    """Whether the filter editor's start-up picture is gone: it stands over the main window for
    a moment after the start (longer on a loaded machine) and takes the first key or button
    pressed while it shows, which then does nothing else; a click waits for it to go."""
    return not [r for r in d if r["depth"] == 0 and r["kind"] == "widget" and r["visible"]
                and r["qt"] != "QMainWindow" and r.get("class") == "CWnd" and r["text"] == "Ostrel"]


def start_framed_list(s):
    """Starts the program; its run and the dump once its reference list shows in the main
    window as the window manager placed it."""
    prog = s.run([os.environ["VL_VELLICOR"]])
    return prog, s.wait_for(lambda d: d.one(**{"class": "CRefListGridView"}) and framed(d), "the reference list")


def main_window_on_screen(d, sw, sh):
    """Checks that the main window, the window manager's title and border included, and its
    own status bar (the lowest one) are on the screen: the program moves a main window the
    frame pushed off the screen into it, so a test that clicks by place waits for this."""
    main = d.window("Vellicor")
    fx, fy, fw, fh = main.get("frame") or (main["x"], main["y"], main["w"], main["h"])
    bars = [r for r in d if r.get("class") == "CStatusBar" and r["visible"]]
    low = max(bars, key=lambda r: r["y"] + r["h"], default=None)
    where = f'{fw}x{fh}+{fx}+{fy} on a {sw}x{sh} screen'
    # The screen's window manager frames every window; until it has, the window's place is
    # not yet the one a person sees.
    yield [fx, fy, fw, fh] != [main["x"], main["y"], main["w"], main["h"]], "the main window framed"
    yield fx >= 0 and fy >= 0 and fx + fw <= sw and fy + fh <= sh, f"the main window on the screen ({where})"
    yield low is not None and low["y"] + low["h"] <= sh, "the main window's status bar on the screen"


def start_at_list(s):
    """Starts the program and waits until its reference list is the active child window of a
    main window in its place on the screen."""
    prog = s.run([os.environ["VL_VELLICOR"]])
    sw, sh = s.screen_size()
    s.wait_checked(lambda d: [(active_frame(d) == "CRefListGridFrame", "the reference list active")]
                   + list(main_window_on_screen(d, sw, sh)), "the reference list")
    return prog


# --- helpers for the programs' child windows ---

LIST_ROW_HEIGHT = 20  # the reference list's default row height

def sub_window(d, frame_class):
    """The visible child window (MDI sub-window) of the given frame class."""
    return d.one(kind="widget", qt="QMdiSubWindow", visible=True, **{"class": frame_class})


def list_items(s, control):
    """The row count of the list control with this id (a plain list or one that reads its rows
    as they are shown), from the layer's own tree; None without one."""
    m = re.search(r"\w*ListCtrl id=%d .* items=(\d+)" % control, s.layer_dump())
    return int(m.group(1)) if m else None


def maximise_sub_window(s, frame_class, what):
    """Maximises a child window by a double click on its title, as a person does; given again
    when a loaded machine split the double click into two clicks. Returns the dump with it
    maximised."""
    for attempt in range(3):
        d = s.dump()
        sub = sub_window(d, frame_class)
        if sub and sub.get("maximized"):
            return d  # the window area keeps the maximised state for the next window
        s.click(sub["x"] + sub["w"] // 2, sub["y"] + 8, repeat=2)
        try:
            return s.wait_for(lambda d: (v := sub_window(d, frame_class)) and v.get("maximized") and d,
                              f"the maximised {what}", seconds=15)
        except ScreenError:
            if attempt == 2:
                raise


def marked(d):
    """The status bar's count of marked references ("2 Marked"), or None."""
    rows = [r for r in d if r.get("visible") and r.get("text", "").endswith(" Marked")]
    return rows[0]["text"] if rows else None


def active_frame(d):
    """The frame class of the active child window, or None."""
    row = d.one(kind="widget", qt="QMdiSubWindow", visible=True, active=True)
    return row.get("class") if row else None


def close_box(s, frame_class, tries=3):
    """Clicks the close box at the right end of a child window's title bar, coming from
    below it as a hand does (the title bar finds its button when the mouse moves onto
    it); again when a loaded machine lost the click. Returns the dump without it."""
    for attempt in range(tries):
        sub = sub_window(s.dump(), frame_class)
        if sub is None:
            return s.last
        x, y = sub["x"] + sub["w"] - 14, sub["y"] + 12
        s.move_to(x - 60, y + 60)
        s.click(x, y)
        try:
            return s.wait_for(lambda d: not sub_window(d, frame_class) and d, f"{frame_class} closed", seconds=5)
        except ScreenError:
            if attempt == tries - 1:
                raise


def fail_unless_enabled(d, enabled):
    """Fails unless every command of {menu path: [command ids]} has an enabled entry there."""
    for path, ids in enabled.items():
        for cmd in ids:
            entry = d.menu(path, cmd=cmd)
            if not entry:
                fail(f"no menu entry {cmd} in {path}", d)
            if not entry["enabled"]:
                fail(f"{path} / {entry['text']} is grey with the list open", d)


def fail(what, d=None):
    """Fails the test with what went wrong and, given a dump, what the screen showed."""
    raise ScreenError(what + ("\n" + d.summary()[:12000] if d else ""))


def check(cond, what, d=None):
    """Fails the test as fail does unless cond holds."""
    if not cond:
        fail(what, d)


def all_passed(count=1):
    """Reports a test's `count` cases as passed; the test's exit status."""
    print(f"{count} passed, 0 failed")
    return 0


def end_if_running(proc):
    """Ends a helper process that still runs (its test failed before it ended by itself);
    None, no process started, is left alone."""
    if proc and proc.poll() is None:
        proc.kill()


def click_in_window_until(s, prog, title, find, done, what):
    """Clicks the row find(dump) names in the window titled `title`, brought forward first,
    until done(dump) holds; the window manager may still be placing the window, so each try
    reads the row's place afresh. Returns the dump that showed the effect."""
    for attempt in range(5):
        s.activate(title, prog)
        s.click_on(find(s.dump(prog)))
        try:
            return s.wait_for(lambda d: done(d) and d, what, prog=prog, seconds=15)
        except ScreenError:
            if attempt == 4:
                raise


def bring_forward(s, press, frame_class, what, prog=None, seconds=15):
    """Brings a child window forward by a key (its name) or a callable that presses or
    clicks; given again when a loaded machine lost the first one. Returns the dump with
    the window active."""
    act = (lambda: s.key(press)) if isinstance(press, str) else press
    for attempt in range(3):
        s.activate("Vellicor", prog)
        act()
        try:
            return s.wait_for(lambda d: active_frame(d) == frame_class and d, what, prog=prog, seconds=seconds)
        except ScreenError:
            if attempt == 2:
                raise


def click_first_reference(s, d, prog=None):
    """Selects the first reference of the reference list in dump d as a hand does, the
    main window brought forward first; returns the point clicked."""
    grid = d.one(**{"class": "CRefListGridView"})
    x, y = grid["x"] + 150, cells_top(d, grid) + LIST_ROW_HEIGHT // 2
    s.activate("Vellicor", prog)
    hand_click(s, x, y)
    return x, y


def hand_click(s, x, y, button=1, repeat=1):
    """A click as a hand gives it: the mouse comes onto the point from beside it."""
    s.move_to(x + 40, y + 80)
    s.move_to(x, y)
    s.click(x, y, button=button, repeat=repeat)


def toolbar_button(d, cmd):
    """The tool bar button of the command, or a failure showing the dump."""
    b = next((b for b in d.toolbar_buttons() if b["cmd"] == cmd), None)
    if not b:
        fail(f"no tool bar button {cmd}", d)
    return b


def framed(d):
    """The dump once the window manager has placed the main window (earlier dumps give
    the unframed place, off by the title bar)."""
    top = d.window("Vellicor")
    return top and top["y"] >= 20 and d


def cells_top(d, view):
    """The top of the view's first row: below its column titles."""
    heads = [r for r in d.find(kind="item", of="column") if r["x"] >= view["x"] and r["y"] >= view["y"]
             and r["y"] < view["y"] + 40]
    return view["y"] + (heads[0]["h"] + 1 if heads else 1)
