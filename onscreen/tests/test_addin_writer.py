"""Penroost inside Writer: the extension installed into an office of the test's own, the
Preferences command sent to that office as its Penroost menu sends it, and the preference
sheet (its title, its General and Keyboard tabs, no "not available" message) drawn by Qt from
inside the office's process on the screen, where a click on its Cancel button ends it and the
command. (The office installed here has no window of its own to draw; the add-in's dialogs
are its own.)"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from screen import Screen, ScreenError, adopt_child, contains

BUILD = os.path.dirname(os.environ["VL_ONSCREEN_DIR"])
OXT = os.path.join(BUILD, "addin", "writer", "penroost.oxt")
SEND = os.path.join(BUILD, "addin", "writer", "penroost-writer-send")
DOC = os.path.join(os.environ["VL_SOURCE_DIR"], "addin", "run", "tests", "fixtures", "TempCitations.docx")


def check(cond, what, d=None):
    if not cond:
        raise ScreenError(what + ("\n" + d.summary()[:8000] if d else ""))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def install(profile, log):
    """unopkg installs for one user only when not run as root; as root it runs as nobody,
    on a profile that user owns, off screen."""
    os.makedirs(profile)
    argv = ["unopkg", "add", f"-env:UserInstallation=file://{profile}", OXT]
    if os.geteuid() == 0:
        os.chown(profile, 65534, 65534)
        argv = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env", f"HOME={profile}"] + argv
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with open(log, "ab") as out:
        subprocess.run(argv, stdout=out, stderr=subprocess.STDOUT, env=env, check=True, timeout=180)


def main():
    if os.environ.get("VL_SANITIZED"):
        print("the extension's library is built with the sanitizer, which a plain office cannot load")
        return 77
    if not (shutil.which("soffice") and shutil.which("unopkg") and os.path.exists(OXT) and os.path.exists(SEND)):
        print("LibreOffice or the extension is not here")
        return 77
    # The office's profile lies where the user nobody reaches it (the screen's folder is private).
    office_dir = tempfile.mkdtemp(prefix="penroost-oxt-")
    try:
        return run(office_dir)
    finally:
        shutil.rmtree(office_dir, ignore_errors=True)


def run(office_dir):
    os.chmod(office_dir, 0o755)
    with Screen("addin_writer") as s:
        profile = os.path.join(office_dir, "profile")
        install(profile, os.path.join(s.dir, "unopkg.log"))
        doc = os.path.join(s.home, "Coastal.docx")
        shutil.copy(DOC, doc)
        port = free_port()
        launcher = s.run(["soffice", "--norestore", "--nologo", f"-env:UserInstallation=file://{profile}",
                          f"--accept=socket,host=127.0.0.1,port={port};urp;", doc])
        # The office answers a moment after it starts (on a fresh profile the launcher starts it
        # a second time); the command waits until its dialog ends.
        send = None
        for _ in range(60):
            send = subprocess.Popen([SEND, f"127.0.0.1:{port}", "vnd.vellicor.penroost:VLPreferences"],
                                    env=s.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            try:
                out = send.communicate(timeout=2)[0].decode(errors="replace")
                if "cannot reach Writer" not in out and "no window" not in out:
                    raise ScreenError(f"the command ended before its dialog showed: {out}")
            except subprocess.TimeoutExpired:
                break  # the dialog is up, or coming
            time.sleep(0.5)
        try:
            office = adopt_child(s, launcher, "soffice.bin", seconds=60)
            d = s.wait_for(lambda d: next((r for r in d if r["kind"] == "widget" and r["depth"] == 0 and r["visible"]),
                                          None) and d, "the add-in's dialog", prog=office, seconds=30)
            top = next(r for r in d if r["kind"] == "widget" and r["depth"] == 0 and r["visible"])
            check("not available" not in str(top.get("text", "")) and
                  not d.one(kind="widget", qt="QLabel", text_has="is not available"),
                  "the command answered that it is not available", d)
            check("Penroost Preferences" in top["text"], f"the preference sheet's title: {top}", d)
            d = s.wait_for(lambda d: d.one(kind="item", text="General") and
                           d.one(kind="item", text="Keyboard") and d,
                           "the sheet's General and Keyboard tabs", prog=office, seconds=15)
            top = next(r for r in d if r["kind"] == "widget" and r["depth"] == 0 and r["visible"])
            button = d.inside(top).one(kind="widget", qt="QPushButton", text="Cancel")
            check(button is not None and button["visible"] and contains(top, button), "the sheet's Cancel button", d)
            check(button["fits"], f"the sheet's Cancel button: {button}", d)
            for attempt in range(3):
                s.click_on(button)
                try:
                    send.wait(timeout=8)
                    break
                except subprocess.TimeoutExpired:
                    if attempt == 2:
                        raise ScreenError("the command did not end after the dialog's button")
            check(send.returncode == 0, f"penroost-writer-send ended with {send.returncode}")
        finally:
            if send and send.poll() is None:
                send.kill()
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
