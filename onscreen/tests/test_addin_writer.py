"""Penroost inside Writer: the extension installed into an office of the test's own, the
Preferences command sent to that office as its Penroost menu sends it, and the preference
sheet (its title, its General and Keyboard tabs, no "not available" message) drawn by Qt from
inside the office's process on the screen, where a click on its Cancel button ends it and the
command. (The office installed here has no window of its own to draw; the add-in's dialogs
are its own.)"""

import os
import sys

from screen import Screen, adopt_child, all_passed, check, contains, end_if_running
from writer_office import CITED_DOC, click_until_ended, run_with_office, send_to_dialog, start_office_on_copy


def main():
    return run_with_office(run, "penroost-oxt-")


def run(office_dir):
    with Screen("addin_writer") as s:
        port, launcher = start_office_on_copy(s, office_dir, CITED_DOC, "Coastal.docx")
        send = send_to_dialog(s, port, "vnd.vellicor.penroost:VLPreferences")
        try:
            office = adopt_child(s, launcher, "soffice.bin", seconds=60)
            d = s.wait_for(lambda d: d.top() and d, "the add-in's dialog", prog=office, seconds=30)
            top = d.top()
            check("not available" not in str(top.get("text", "")) and
                  not d.one(kind="widget", qt="QLabel", text_has="is not available"),
                  "the command answered that it is not available", d)
            check("Penroost Preferences" in top["text"], f"the preference sheet's title: {top}", d)
            d = s.wait_for(lambda d: d.one(kind="item", text="General") and
                           d.one(kind="item", text="Keyboard") and d,
                           "the sheet's General and Keyboard tabs", prog=office, seconds=15)
            top = d.top()
            button = d.inside(top).one(kind="widget", qt="QPushButton", text="Cancel")
            check(button is not None and button["visible"] and contains(top, button), "the sheet's Cancel button", d)
            check(button["fits"], f"the sheet's Cancel button: {button}", d)
            click_until_ended(s, send, button, "the dialog's button")
            check(send.returncode == 0, f"penroost-writer-send ended with {send.returncode}")
        finally:
            end_if_running(send)
    return all_passed()


if __name__ == "__main__":
    sys.exit(main())
