"""The office the Writer tests drive: the built extension installed into a profile of the
test's own, and the office started on a document with a UNO port to reach it by."""

import os
import shutil
import socket
import subprocess
import tempfile

BUILD = os.path.dirname(os.environ["VL_ONSCREEN_DIR"])
OXT = os.path.join(BUILD, "addin", "writer", "penroost.oxt")
SEND = os.path.join(BUILD, "addin", "writer", "penroost-writer-send")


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
