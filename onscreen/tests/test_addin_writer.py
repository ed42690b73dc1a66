"""Penroost inside Writer: the extension installed into an office of the test's own, the
Preferences command sent to that office as its Penroost menu sends it, and the preference
sheet (its title, its General and Keyboard tabs, no "not available" message) drawn by Qt from
inside the office's process on the screen, where a click on its Cancel button ends it and the
command. (The office installed here has no window of its own to draw; the add-in's dialogs
are its own.)"""

import os
import shutil
import subprocess
import sys
import time

from screen import Screen, ScreenError, adopt_child, check, contains
from writer_office import SEND, free_port, install, run_with_office, start_office

DOC = os.path.join(os.environ["VL_SOURCE_DIR"], "addin", "run", "tests", "fixtures", "TempCitations.docx")


def main():
    return run_with_office(run, "penroost-oxt-")


def run(office_dir):
    with Screen("addin_writer") as s:
        profile = os.path.join(office_dir, "profile")
        install(profile, os.path.join(s.dir, "unopkg.log"))
        doc = os.path.join(s.home, "Coastal.docx")
        shutil.copy(DOC, doc)
        port = free_port()
        launcher = start_office(s, profile, port, doc)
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
