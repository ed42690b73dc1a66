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
import time
import zipfile

from screen import (Screen, ScreenError, active_frame, adopt_child, cells_top, contains, end_if_running, fail, framed,
                    sub_window)
from writer_office import SEND, free_port, install, run_with_office, start_office
from test_list_clicks import ROW_HEIGHT
from test_list_space_mark import marked

VELLICOR = os.environ["VL_VELLICOR"]
INSERT_MARKED = 40210
SENTENCE = "Shorelines retreat where the dunes are bare. "


def write_docx(path, text):
    """A word-processing document of one paragraph."""
    main = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   f'<Override PartName="/word/document.xml" ContentType="{main}"/></Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                   'relationships/officeDocument" Target="word/document.xml"/></Relationships>')
        z.writestr("word/document.xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
                   f'<w:p><w:r><w:t xml:space="preserve">{text}</w:t></w:r></w:p></w:body></w:document>')


def document_text(s, port):
    r = subprocess.run([SEND, f"127.0.0.1:{port}", "--text"], env=s.env, capture_output=True, text=True, timeout=30)
    return r.stdout if r.returncode == 0 else None


def wait_text(s, port, cond, what, seconds=90):
    end = time.monotonic() + seconds
    text = None
    while time.monotonic() < end:
        text = document_text(s, port)
        if text is not None and cond(text):
            return text
        time.sleep(0.5)
    raise ScreenError(f"{what}; the document reads: {text!r}")



def open_chooser(s, office, title, button, chooser):
    """Clicks the dialog's browse button until its file chooser shows (a loaded machine may
    lose a click), and brings the chooser forward."""
    for attempt in range(5):
        s.activate(title, office)
        s.click_on(button)
        try:
            s._until(lambda: titled(s, office, chooser), 15, "the style chooser")
            break
        except ScreenError:
            if attempt == 4:
                raise
    s.activate(chooser, office)

def titled(s, prog, title):
    """Whether a window of the program shows a title with that text now."""
    for w in s.window_ids(prog):
        name = subprocess.run(["xdotool", "getwindowname", w], env=s.env, capture_output=True, text=True).stdout
        if title in name:
            return True
    return False


def insert_enabled(d):
    button = next((b for b in d.toolbar_buttons() if b["cmd"] == INSERT_MARKED), None)
    return button is not None and button["enabled"] and d


def main():
    return run_with_office(run, "penroost-menu-")


def run(office_dir):
    with Screen("penroost_menu_writer") as s:
        profile = os.path.join(office_dir, "profile")
        install(profile, os.path.join(s.dir, "unopkg.log"))
        doc = os.path.join(s.home, "Essay.docx")
        write_docx(doc, SENTENCE)

        app = s.run([VELLICOR])
        d = s.wait_for(lambda d: sub_window(d, "CRefListGridFrame") and d.one(**{"class": "CRefListGridView"})
                       and framed(d), "the reference list", prog=app)
        port = free_port()
        launcher = start_office(s, profile, port, doc)
        wait_text(s, port, lambda t: SENTENCE.strip() in t, "Writer did not open the document", seconds=120)
        office = adopt_child(s, launcher, "soffice.bin", seconds=60)

        # The sample's list is in author order: Marwick, Ostrow, Penhale, Tolland. The first
        # and the third row are marked with a click on their mark boxes, once the list is the
        # window in front (the term list and the search window open behind it) and each click
        # has been counted in the status bar before the next.
        s.activate("Vellicor", app)
        d = s.wait_for(lambda d: active_frame(d) == "CRefListGridFrame" and marked(d) == "0 Marked"
                       and framed(d), "the reference list in front with nothing marked", prog=app)
        grid = d.one(**{"class": "CRefListGridView"})
        top = cells_top(d, grid)
        for count, row in enumerate((1, 3), 1):
            s.activate("Vellicor", app)
            y = top + (row - 1) * ROW_HEIGHT + ROW_HEIGHT // 2
            s.click(grid["x"] + 10, y)
            s.wait_for(lambda d: marked(d) == f"{count} Marked" and d, f"{count} Marked after a click on row {row}",
                       prog=app)
        d = s.wait_for(insert_enabled, "Insert Marked References enabled with two marks and the add-in there",
                       prog=app, seconds=60)
        s.activate("Vellicor", app)
        s.key("alt+2")
        text = wait_text(s, port, lambda t: "(Marwick and Tolland; Penhale)" in t and "Works Cited" in t,
                         "the marked references were not inserted and formatted")
        lines = [line for line in text.splitlines() if line.strip()]
        if not lines[0].startswith("(Marwick and Tolland; Penhale)" + SENTENCE.strip()):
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
