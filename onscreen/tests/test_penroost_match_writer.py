"""Penroost's Select Matching Reference and Instant Formatting dialogs in Writer as a person
has it, with the main program on the sample database (two of its references are Tolland's): a
temporary citation of Tolland typed in the document, then Update, opens the choice between
the two with the sentence around the citation shown as text; OK with Tolland's own reference
chosen makes the citation that reference, and a second citation so typed, cancelled, stays as
it was typed. Instant Formatting switched off and confirmed with OK is the document's setting
when the dialog opens again. After each, Writer still runs. With VL_ONSCREEN_SHOTS set to a
folder, the screenshots are kept there."""

import os
import re
import sys

from penroost_writer import titled, writer_test
from screen import end_if_running, fail
from writer_office import send_to_dialog

FIRST = "Dunes drift {Tolland} inland each winter. "
SECOND = "Marram grass holds them {Tolland} in place."
MATCH = "Select Matching Reference"
INSTANT = "Vellicor Instant Formatting"
ENABLE = "Enable Instant Formatting"
TOLLAND_OWN = "Importing tagged records"


def main():
    return writer_test("penroost_match_writer", "Dunes.docx", FIRST, run)


def run(s, app, port, office, shots, alive):
    def opened(command, title, ready):
        """The command sent as the Penroost menu sends it; its sender and the dump once the
        dialog of that title shows what ready(rows of the dialog) wants."""
        send = send_to_dialog(s, port, f"vnd.vellicor.penroost:{command}")
        s._until(lambda: titled(s, office, title), 60, f"the {title} window")
        d = s.wait_for(lambda d: d.window(title) and ready(d.inside(d.window(title))) and d,
                       f"the {title} dialog", prog=office, seconds=60)
        return send, d

    def row(d, title, **want):
        return d.window(title) and d.inside(d.window(title)).one(kind="widget", visible=True, **want)

    def preview(d):
        """The text of the match dialog's preview of the chosen reference ("" for none)."""
        rows = d.window(MATCH) and d.inside(d.window(MATCH)).find(kind="widget", qt="QTextEdit", visible=True)
        return next((r["text"] for r in rows or [] if "Journal" in r["text"]), "")

    def switched_on():
        """Whether the Instant Formatting dialog's switch is checked (the layer's dump tells)."""
        s.dump(office)
        m = re.search(r'"&?Enable Instant Formatting[^\n]* check=(\d)', s.layer_dump(office))
        if m is None:
            fail("no Enable Instant Formatting switch", s.dump(office))
        return m.group(1) == "1"

    def close(send, title, button):
        """The dialog's button clicked until the dialog is gone; its command then ends well."""
        s.activate(title, office)
        s.click_until(lambda d: row(d, title, qt="QPushButton", text=button),
                      lambda: not titled(s, office, title), f"{title} closed by {button}", prog=office,
                      tries=5, seconds=10)
        send.wait(timeout=60)
        if send.returncode != 0:
            fail(f"penroost-writer-send ended with {send.returncode} after {title} {button}")

    def update_to_match(sentence):
        """Update, as the menu sends it: the choice between Tolland's two references, the
        sentence around the citation in its hint as text."""
        send, d = opened("VLFormatBibliography", MATCH,
                         lambda w: w.one(kind="widget", text_has=sentence) and "items=2 " in s.layer_dump(office))
        raw = [r["text"] for r in d.inside(d.window(MATCH)) if "\\rtf" in r.get("text", "")
               or "\\par" in r.get("text", "")]
        if raw:
            fail(f"the dialog shows raw rich text: {raw!r}", d)
        return send, d

    # OK with Tolland's own reference (2023, not the one written with Marwick): the list's
    # first row clicked, then Down while its preview shows the other.
    send, d = update_to_match("Dunes drift")
    try:
        s.shot(os.path.join(shots, "match-dialog.png"))
        header = d.inside(d.window(MATCH)).one(kind="item", text="Author")
        if header is None:
            fail("no list of matching references", d)
        s.activate(MATCH, office)
        s.click(header["x"] + 10, header["y"] + header["h"] + 8)
        d = s.wait_for(lambda d: preview(d) and d, "the clicked reference's preview", prog=office)
        if TOLLAND_OWN not in preview(d):
            s.key("Down")
        s.wait_for(lambda d: TOLLAND_OWN in preview(d) and d, "Tolland's own reference chosen", prog=office)
        s.shot(os.path.join(shots, "match-chosen.png"))
        close(send, MATCH, "Insert")  # the dialog's OK
    finally:
        end_if_running(send)
    alive("Select Matching Reference Insert",
          lambda t: "Dunes drift (Tolland) inland" in t and "{Tolland}" not in t and "Works Cited" in t)

    # A second citation so typed at the end of the first line, then Cancel: it stays as typed.
    s.activate("Dunes.docx", office)
    s.key("ctrl+Home")
    s.key("End")
    s.type(SECOND)
    alive("typing the second citation", lambda t: SECOND.strip() in t)
    send, d = update_to_match("Marram grass holds them")
    try:
        close(send, MATCH, "Cancel")
    finally:
        end_if_running(send)
    alive("Select Matching Reference Cancel",
          lambda t: "Dunes drift (Tolland) inland each winter. " + SECOND in t)

    # Instant Formatting switched off and confirmed: the document keeps it off.
    send, d = opened("VLInstantFormattingDlg", INSTANT, lambda w: w.one(qt="QCheckBox", text_has=ENABLE))
    try:
        if not switched_on():
            fail("instant formatting is off in a document it formats", d)
        s.activate(INSTANT, office)
        s.click_until(lambda d: row(d, INSTANT, qt="QCheckBox", text_has=ENABLE), lambda: not switched_on(),
                      "the switch off", prog=office, tries=5)
        s.shot(os.path.join(shots, "match-instant-off.png"))
        close(send, INSTANT, "OK")
    finally:
        end_if_running(send)
    alive("Instant Formatting OK", lambda t: SECOND.strip() in t)
    send, d = opened("VLInstantFormattingDlg", INSTANT, lambda w: w.one(qt="QCheckBox", text_has=ENABLE))
    try:
        if switched_on():
            fail("instant formatting switched off with OK is on again", d)
        close(send, INSTANT, "Cancel")
    finally:
        end_if_running(send)
    alive("Instant Formatting Cancel", lambda t: SECOND.strip() in t)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
