"""The main program's Penroost menu against Writer on one screen: the program shows the
sample database, Writer runs with the built extension on a document of one sentence. The
Penroost items are enabled once the add-in is there; two references marked in the list and
inserted with Alt+2 arrive at Writer's cursor as citations, formatted at once (instant
formatting), with the bibliography after the text; Alt+3 opens the add-in's own Format
Bibliography dialog, whose style chooser previews the style typed in it; Penroost > Instant Formatting... opens the document's switches, whose
sub-options grey out when the switch is turned off. (The office installed here draws no window of its own: its document is
read back through its UNO connection, and the add-in's dialogs are its own.) With
VL_ONSCREEN_SHOTS set to a folder, the two screenshots are kept there."""

import os
import subprocess
import sys

from penroost_writer import INSERTED, SENTENCE, mark_and_insert, open_chooser, start_with_program, titled
from screen import Screen, ScreenError, contains, end_if_running, fail
from writer_office import SEND, run_with_office


def main():
    return run_with_office(run, "penroost-menu-")


def run(office_dir):
    with Screen("penroost_menu_writer") as s:
        app, port, office = start_with_program(s, office_dir, "Essay.docx", SENTENCE)
        text = mark_and_insert(s, app, port)
        lines = [line for line in text.splitlines() if line.strip()]
        if not lines[0].startswith(INSERTED + SENTENCE.strip()):
            fail(f"the citation is not at the cursor (the start of the text): {lines[0]!r}")
        entries = [line for line in lines if line.startswith(("Marwick", "Penhale", "Ostrow", "Tolland"))]
        if [e.split(",")[0] for e in entries] != ["Marwick", "Penhale"]:
            fail(f"the bibliography lists {entries}")
        shots = os.environ.get("VL_ONSCREEN_SHOTS", s.dir)
        s.shot(os.path.join(shots, "penroost-inserted.png"))

        # Alt+3: the add-in's own Format Bibliography dialog, drawn from the office's process.
        s.activate("Vellicor", app)
        s.key("alt+3")
        s.wait_for(lambda d: next((r for r in d if r["kind"] == "widget" and r["depth"] == 0 and r["visible"]
                                   and "Format Bibliography" in str(r.get("text"))), None),
                   "the add-in's Format Bibliography dialog", prog=office, seconds=30)
        s.shot(os.path.join(shots, "penroost-format-bibliography.png"))
        title = next(r for r in s.dump(office) if r["kind"] == "widget" and r["depth"] == 0 and r["visible"]
                     and "Format Bibliography" in str(r.get("text")))["text"]
        # Its "..." opens the add-in's Open Output Style chooser, which previews the style a
        # person picks as the main program formats its sample.
        d = s.dump(office)
        dots = d.inside(d.window(title)).one(kind="widget", qt="QPushButton", text="...", visible=True)
        if not dots:
            fail("no browse button for the output style", d)
        chooser = "Open Output Style"
        open_chooser(s, office, title, dots, chooser)
        s.type("Author-Date.os")
        d = s.wait_for(lambda d: (lambda p: p and p["text"].strip() and d)(
            d.inside(d.window(chooser)).one(kind="widget", qt="QTextEdit", visible=True)),
            "the sample of the chosen style in the preview", prog=office)
        s.shot(os.path.join(shots, "penroost-style-preview.png"))
        s.click_until(lambda d: d.window(chooser) and d.inside(d.window(chooser)).one(
                          kind="widget", qt="QPushButton", text="Cancel", visible=True),
                      lambda: not titled(s, office, chooser), "the chooser closed", prog=office)

        s.activate(title, office)
        s.key("Escape")
        # Once its dialogs are closed the office answers no widget dump (its own loop runs,
        # not the window layer's): the screen's window list tells.
        s._until(lambda: not titled(s, office, title), 60, "the Format Bibliography dialog closed")

        # Penroost > Instant Formatting..., as Writer's menu sends it: the document's switches in
        # the add-in's own dialog; switching instant formatting off greys its two sub-options.
        send = subprocess.Popen([SEND, f"127.0.0.1:{port}", "vnd.vellicor.penroost:VLInstantFormattingDlg"],
                                env=s.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            instant = "Vellicor Instant Formatting"
            s._until(lambda: titled(s, office, instant), 60, "the Instant Formatting window")
            d = s.wait_for(lambda d: d.window(instant) and d, "the Instant Formatting dialog", prog=office, seconds=60)
            top = d.window(instant)
            if d.one(kind="widget", qt="QLabel", text_has="is not available"):
                fail("the command answered that it is not available", d)
            enable = d.inside(top).one(kind="widget", qt="QCheckBox", text_has="Enable Instant Formatting")
            scan = d.inside(top).one(kind="widget", qt="QCheckBox", text_has="Scan for temporary citations")
            if not (enable and scan and scan["enabled"]):
                fail("instant formatting on, with its sub-options, as the document keeps it", d)
            s.shot(os.path.join(shots, "penroost-instant-formatting.png"))
            # Asked to maximise (a dialog of fixed size keeps its size), its controls stay whole inside it.
            s.maximise(instant, office)
            d = s.wait_for(lambda d: d.window(instant) and all(
                (lambda w: w and w["fits"] and contains(d.window(instant), w))(
                    d.inside(d.window(instant)).one(kind="widget", text_has=t))
                for t in ("Enable Instant Formatting", "Scan for temporary citations", "Check for citation changes",
                          "OK", "Cancel")) and d, "the maximised dialog with its controls inside", prog=office)
            s.shot(os.path.join(shots, "penroost-instant-formatting-maximised.png"))
            s.restore(instant, office)
            for attempt in range(5):
                s.activate(instant, office)
                s.click_on(d.inside(d.window(instant)).one(kind="widget", qt="QCheckBox",
                                                           text_has="Enable Instant Formatting"))
                try:
                    d = s.wait_for(lambda d: d.window(instant) and (lambda c: c and not c["enabled"] and d)(
                        d.inside(d.window(instant)).one(kind="widget", qt="QCheckBox",
                                                        text_has="Scan for temporary citations")),
                        "the sub-options greyed", prog=office, seconds=15)
                    break
                except ScreenError:
                    if attempt == 4:
                        raise
                    d = s.dump(office)
            s.click_on(d.inside(d.window(instant)).one(kind="widget", qt="QPushButton", text="Cancel"))
            s._until(lambda: not titled(s, office, instant), 60, "the Instant Formatting dialog closed")
            send.wait(timeout=30)
            if send.returncode != 0:
                fail(f"penroost-writer-send ended with {send.returncode}: {send.stdout.read()!r}")
        finally:
            end_if_running(send)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
