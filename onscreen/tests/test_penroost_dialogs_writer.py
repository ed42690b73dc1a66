"""Penroost's dialogs confirmed in Writer as a person has it (its GTK display), with the main
program on the sample database: two references marked and inserted with Alt+2; Edit
Citation(s) closed with OK (nothing changed) and with Cancel; Find Citation searched and its
row inserted, then opened again and cancelled; Format Bibliography confirmed from the Penroost
menu and from the main program's Alt+3; a group of two references typed in Writer and
formatted with Update. After each, Writer still runs and its document holds
what the step left there. With VL_ONSCREEN_SHOTS set to a folder, the screenshots are kept
there."""

import os
import subprocess
import sys

from penroost_writer import INSERTED, SENTENCE, mark_and_insert, titled, writer_test
from screen import ScreenError, end_if_running, fail
from writer_office import SEND, send_to_dialog


def type_group_and_update(s, port, office, typed, alive, updated):
    """`typed` typed at the end of Writer's document, then Update sent as the Penroost menu
    sends it; the document's text once updated(text) holds (alive waits for it)."""
    s.activate("Essay.docx", office)
    s.key("ctrl+End")
    s.type(typed)
    alive("typing the group", lambda t: typed in t)
    send = subprocess.Popen([SEND, f"127.0.0.1:{port}", "vnd.vellicor.penroost:VLFormatBibliography"],
                            env=s.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        text = alive("Update", updated)
        send.wait(timeout=60)
    finally:
        end_if_running(send)
    return text


def main():
    return writer_test("penroost_dialogs_writer", "Essay.docx", SENTENCE, run)


def run(s, app, port, office, shots, alive):
    def dialog(title, send=None):
        """The add-in's dialog of that title, drawn from the office's process."""
        s._until(lambda: titled(s, office, title), 60, f"the {title} window")
        return s.wait_for(lambda d: d.window(title) and d, f"the {title} dialog", prog=office, seconds=60)

    def press(title, button, send):
        """Clicks the dialog's button until the dialog is gone (and its command ended)."""
        for attempt in range(5):
            d = s.dump(office)
            row = d.window(title) and d.inside(d.window(title)).one(kind="widget", qt="QPushButton",
                                                                    text=button, visible=True)
            if not row:
                if not titled(s, office, title):
                    break
                fail(f"no {button} button on {title}", d)
            s.activate(title, office)
            s.click_on(row)
            try:
                s._until(lambda: not titled(s, office, title), 10, f"{title} closed by {button}")
                break
            except ScreenError:
                if attempt == 4:
                    raise
        if send is not None:
            send.wait(timeout=60)
            if send.returncode != 0:
                fail(f"penroost-writer-send ended with {send.returncode} after {title} {button}")

    def confirm(command, title, button, cond, shot=True):
        """The command sent as the Penroost menu sends it, its dialog ended with the button;
        Writer still runs, its document as cond wants it."""
        send = send_to_dialog(s, port, f"vnd.vellicor.penroost:{command}")
        try:
            dialog(title)
            if shot:
                s.shot(os.path.join(shots, f"dialogs-{title.lower().replace(' ', '-')}-{button}.png"))
            press(title, button, send)
        finally:
            end_if_running(send)
        alive(f"{title} {button}", cond)

    # Two references marked in the list and inserted with Alt+2: formatted at once.
    mark_and_insert(s, app, port)
    alive("Alt+2", lambda t: INSERTED in t and "Works Cited" in t)
    s.shot(os.path.join(shots, "dialogs-inserted.png"))

    # Edit Citation(s): OK with nothing changed, then Cancel; the citation stays as it was.
    for button in ("OK", "Cancel"):
        confirm("VLEditCitations", "Edit Citation", button, lambda t: INSERTED in t)

    # Find Citation: a search typed in its Find box, its row inserted at the cursor.
    send = send_to_dialog(s, port, "vnd.vellicor.penroost:VLFindCitations")
    try:
        title = "Find Citation"
        d = dialog(title)
        find = d.inside(d.window(title)).one(kind="widget", qt="QComboBox", visible=True) or \
            d.inside(d.window(title)).one(kind="widget", qt="QLineEdit", visible=True)
        s.activate(title, office)
        s.click_on(find)
        s.key("ctrl+a")
        s.type("Ostrow")
        s.key("Return")
        s.wait_for(lambda d: d.window(title) and d.inside(d.window(title)).one(text_has="Ostrow,D.") and d,
                   "Ostrow's row in the list", prog=office, seconds=60)
        s.shot(os.path.join(shots, "dialogs-find-citation.png"))
        press(title, "Insert", send)
    finally:
        end_if_running(send)
    alive("Find Citation Insert", lambda t: "Ostrow" in t and "Works Cited" in t)

    confirm("VLFindCitations", "Find Citation", "Cancel", lambda t: "Ostrow" in t, shot=False)

    # Format Bibliography from the Penroost menu: Cancel, then OK; then from Alt+3, OK.
    for button in ("Cancel", "OK"):
        confirm("VLFormatBibliographyDlg", "Format Bibliography", button, lambda t: "Works Cited" in t)
    s.activate("Vellicor", app)
    s.key("alt+3")
    dialog("Format Bibliography")
    press("Format Bibliography", "OK", None)
    text = alive("Alt+3's Format Bibliography OK", lambda t: "Works Cited" in t and "Ostrow" in t)
    s.shot(os.path.join(shots, "dialogs-after.png"))
    if text.count("Works Cited") != 1:
        fail(f"the document holds {text.count('Works Cited')} bibliographies: {text!r}")

    # A group of two references typed in Writer, then Update: one citation of the two.
    type_group_and_update(s, port, office, "Group {Marwick, 2019; Penhale, 2021}.", alive,
                          lambda t: f"Group {INSERTED}." in t)
    s.shot(os.path.join(shots, "dialogs-typed-group.png"))
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
