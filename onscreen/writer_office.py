"""The office the Writer tests drive: the built extension installed into a profile of the
test's own, and the office started on a document with a UNO port to reach it by."""

import os
import shutil
import socket
import subprocess
import tempfile
import time

from screen import ScreenError

BUILD = os.path.dirname(os.environ["VL_ONSCREEN_DIR"])
OXT = os.path.join(BUILD, "addin", "writer", "penroost.oxt")
SEND = os.path.join(BUILD, "addin", "writer", "penroost-writer-send")
# A document with temporary citations, for the tests that only need one open.
CITED_DOC = os.path.join(os.environ["VL_SOURCE_DIR"], "addin", "run", "tests", "fixtures", "TempCitations.docx")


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


def run_with_office(run, prefix):
    """Runs run(office_dir) in a folder of its own, removed afterwards; 77 (skipped) where the
    office or the extension is not here, or the build cannot be loaded by a plain office."""
    if os.environ.get("VL_SANITIZED"):
        print("the extension's library is built with the sanitizer, which a plain office cannot load")
        return 77
    if not (shutil.which("soffice") and shutil.which("unopkg") and os.path.exists(OXT) and os.path.exists(SEND)):
        print("LibreOffice or the extension is not here")
        return 77
    # The office's profile lies where the user nobody reaches it (the screen's folder is private).
    office_dir = tempfile.mkdtemp(prefix=prefix)
    try:
        os.chmod(office_dir, 0o755)
        return run(office_dir)
    finally:
        shutil.rmtree(office_dir, ignore_errors=True)


def start_office(s, profile, port, doc):
    """The office on doc, with the extension's profile, answering UNO on port."""
    return s.run(["soffice", "--norestore", "--nologo", f"-env:UserInstallation=file://{profile}",
                  f"--accept=socket,host=127.0.0.1,port={port};urp;", doc])


def start_office_on_copy(s, office_dir, source, name):
    """The extension installed into a profile below office_dir, source copied into the
    screen's home as name and the office started on the copy; the UNO port and the launcher."""
    profile = os.path.join(office_dir, "profile")
    install(profile, os.path.join(s.dir, "unopkg.log"))
    doc = os.path.join(s.home, name)
    shutil.copy(source, doc)
    port = free_port()
    return port, start_office(s, profile, port, doc)


def send_to_dialog(s, port, command):
    """command sent to the office as its menu sends it, again while the office does not answer
    yet (it answers a moment after it starts; on a fresh profile the launcher starts it a
    second time); the sender, still running, once the command waits on its dialog."""
    send = None
    for _ in range(60):
        send = subprocess.Popen([SEND, f"127.0.0.1:{port}", command],
                                env=s.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            out = send.communicate(timeout=2)[0].decode(errors="replace")
            if "cannot reach Writer" not in out and "no window" not in out:
                raise ScreenError(f"the command ended before its dialog showed: {out}")
        except subprocess.TimeoutExpired:
            break  # the dialog is up, or coming
        time.sleep(0.5)
    return send


def click_until_ended(s, send, button, what):
    """Clicks button (a dump row) until the command's sender ends: three clicks at the most,
    eight seconds each; what names the button in the failure."""
    for attempt in range(3):
        s.click_on(button)
        try:
            send.wait(timeout=8)
            return
        except subprocess.TimeoutExpired:
            if attempt == 2:
                raise ScreenError(f"the command did not end after {what}")
