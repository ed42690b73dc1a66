"""The main program started with Writer: a person who has used Vellicor before (so it has
told the session how it is started) turns on "Open Vellicor when starting ..." on the
General page of Penroost's Preferences in Writer and confirms; nothing starts then. Writer
is ended and started again on a document: the main program comes up with it, its main
window on this screen, without the person doing anything more. With VL_ONSCREEN_SHOTS set
to a folder, the screenshot of Writer with the program up is kept there."""

import os
import subprocess
import sys

from screen import Screen, adopt_child, all_passed, check, end_if_running, processes_named
from penroost_writer import SENTENCE, write_docx
from writer_office import (click_until_ended, free_port, install, run_with_office, send_to_dialog,
                           start_office)

VELLICOR = os.environ["VL_VELLICOR"]
AUTO_START = 5076  # the General page's "Open ... when starting" box


def main():
    return run_with_office(run, "penroost-autostart-")


def programs_named(s, name):
    """Pids of the live processes called name that run on this screen's HOME."""
    out = []
    for pid, _ in processes_named(name):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                env = f.read().split(b"\0")
        except (FileNotFoundError, PermissionError, ProcessLookupError):
            continue
        if f"HOME={s.home}".encode() in env:
            out.append(pid)
    return out


def visible_windows(s, pid):
    """Names of the visible top-level windows of a process."""
    r = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "."], env=s.env,
                       capture_output=True, text=True)
    names = []
    for w in r.stdout.split():
        n = subprocess.run(["xdotool", "getwindowname", w], env=s.env, capture_output=True, text=True).stdout
        names.append(n.strip())
    return names


def run(office_dir):
    with Screen("addin_writer_autostart") as s:
        profile = os.path.join(office_dir, "profile")
        install(profile, os.path.join(s.dir, "unopkg.log"))
        # A document without temporary citations: instant formatting, on for a document as
        # it opens, has nothing to ask the program for, so only the setting can start it.
        doc = os.path.join(s.home, "Coastal.docx")
        write_docx(doc, SENTENCE)

        # Vellicor run once and closed, as a person who has used it before.
        app = s.run([VELLICOR])
        s.wait_until(lambda: any("Vellicor" in n for n in visible_windows(s, app.pid)), "Vellicor's main window")
        app.proc.terminate()
        app.proc.wait(60)
        check(not programs_named(s, "vellicor"), "Vellicor still running after it was closed")

        # Turned on in Writer's Penroost preferences: nothing starts yet.
        port = free_port()
        launcher = start_office(s, profile, port, doc)
        send = None
        try:
            send = send_to_dialog(s, port, "vnd.vellicor.penroost:VLPreferences")
            office = adopt_child(s, launcher, "soffice.bin", seconds=60)
            d = s.wait_for(lambda d: d.one(kind="widget", id=AUTO_START) and d, "the General page", prog=office,
                           seconds=60)
            box = d.one(kind="widget", id=AUTO_START)
            check("when starting Writer" in box.get("text", ""), f"the start box's label: {box}", d)
            def checked():
                """Whether the box is checked, as the window layer holds it."""
                s.dump(office)
                line = [ln for ln in s.layer_dump(office).splitlines() if f"id={AUTO_START} " in ln]
                return bool(line) and "check=1" in line[0]

            check(not checked(), "the start box checked before it was clicked")
            s.click_until(lambda d: d.one(kind="widget", id=AUTO_START), checked, "the start box checked",
                          prog=office)
            d = s.dump(office)
            ok = d.inside(d.top()).one(kind="widget", qt="QPushButton", text="OK")
            check(ok is not None and ok["visible"], "the sheet's OK button", d)
            click_until_ended(s, send, ok, "the sheet's OK")
            check(not programs_named(s, "vellicor"), "Vellicor started when the setting was confirmed")
        finally:
            end_if_running(send)
        office.proc.terminate()
        office.proc.wait(120)
        s.wait_until(lambda: not programs_named(s, "soffice.bin"), "Writer ended", seconds=120)

        # Writer started again: the program comes up with it, its main window on the screen.
        start_office(s, profile, free_port(), doc)
        pids = s.wait_until(lambda: programs_named(s, "vellicor"), "Vellicor started with Writer", seconds=120)
        try:
            windows = s.wait_until(lambda: [n for p in programs_named(s, "vellicor") for n in visible_windows(s, p)
                                            if "Vellicor" in n],
                                   "Vellicor's main window on the screen", seconds=120)
        except Exception:
            for p in programs_named(s, "vellicor"):
                r = subprocess.run(["xdotool", "search", "--all", "--pid", str(p), "--name", "."], env=s.env,
                                   capture_output=True, text=True)
                for w in r.stdout.split():
                    state = subprocess.run(["xprop", "-id", w, "WM_NAME", "_NET_WM_STATE", "WM_STATE"], env=s.env,
                                           capture_output=True, text=True).stdout
                    print(f"vellicor {p} window {w}: {state}")
            print("vellicor running:", programs_named(s, "vellicor"))
            if os.environ.get("ONSCREEN_SHOTS"):
                s.shot(os.path.join(os.environ["ONSCREEN_SHOTS"], "started-with-writer-failed.png"))
            raise
        check(len(pids) == 1, f"one Vellicor, not {pids}")
        # Writer's own window is there beside it (for the screenshot a person looks at).
        s.wait_until(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "LibreOffice Writer"],
                                            env=s.env, capture_output=True, text=True).stdout.strip(),
                     "Writer's window", seconds=120)
        print("Vellicor's windows:", windows)
        if os.environ.get("ONSCREEN_SHOTS"):
            s.shot(os.path.join(os.environ["ONSCREEN_SHOTS"], "started-with-writer.png"))
            # Brought forward as a person would (Alt+Tab), to look at the program itself.
            for w in subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pids[0]), "--name",
                                     "Vellicor"], env=s.env, capture_output=True, text=True).stdout.split():
                subprocess.run(["xdotool", "windowactivate", "--sync", w], env=s.env, capture_output=True)
            s.shot(os.path.join(os.environ["ONSCREEN_SHOTS"], "vellicor-in-front.png"))
        # Ended by its pid with the screen: it is nobody's child here.
        for p in pids:
            os.kill(p, 15)

    return all_passed()


if __name__ == "__main__":
    sys.exit(main())
