"""The main program and Writer with the built extension on one screen, as the Penroost tests
drive them: a document of one paragraph made for the test, Writer's document read back
through its UNO connection, the add-in's windows found by their titles, and the sample's
references marked in the list and inserted with Alt+2."""

import os
import subprocess
import time
import zipfile

from screen import LIST_ROW_HEIGHT, ScreenError, active_frame, adopt_child, cells_top, fail, framed, marked, \
    sub_window
from screen import Screen
from writer_office import SEND, free_port, install, run_with_office, start_office

INSERT_MARKED = 40210
SENTENCE = "Shorelines retreat where the dunes are bare. "
# The sample's first and third references, as Alt+2 inserts them.
INSERTED = "(Marwick and Tolland; Penhale)"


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


def start_with_program(s, office_dir, name, text, write=write_docx):
    """The extension installed, a document `name` of one paragraph of `text` (or what
    write(path, text) makes) in the screen's home, the main program on its sample database and
    Writer on the document; the program, Writer's UNO port and Writer's process (the one that
    answers: on a fresh profile the launcher starts the office a second time)."""
    profile = os.path.join(office_dir, "profile")
    install(profile, os.path.join(s.dir, "unopkg.log"))
    doc = os.path.join(s.home, name)
    write(doc, text)
    app = s.run([os.environ["VL_VELLICOR"]])
    s.wait_for(lambda d: sub_window(d, "CRefListGridFrame") and d.one(**{"class": "CRefListGridView"})
               and framed(d), "the reference list", prog=app)
    port = free_port()
    launcher = start_office(s, profile, port, doc)
    wait_text(s, port, lambda t: text.split("{")[0].strip() in t, "Writer did not open the document", seconds=120)
    return app, port, adopt_child(s, launcher, "soffice.bin", seconds=60)


def writer_with_program(s, office_dir, name, text, write=write_docx):
    """start_with_program's program, UNO port and Writer, with the folder the test's
    screenshots go to and alive(what, cond): Writer still answers after the step `what`, its
    document's text (returned) as cond wants it."""
    app, port, office = start_with_program(s, office_dir, name, text, write)

    def alive(what, cond=lambda t: True):
        if office.proc.poll() is not None:
            fail(f"Writer ended after {what}")
        return wait_text(s, port, cond, f"after {what}")

    return app, port, office, os.environ.get("VL_ONSCREEN_SHOTS", s.dir), alive


def writer_test(name, doc, text, body, write=write_docx):
    """Runs body(s, app, port, office, shots, alive) on a screen named `name`, with the
    program and Writer on a document `doc` of `text` as writer_with_program starts them;
    the test's exit status (77 where the office or the extension is not here)."""
    def run(office_dir):
        with Screen(name) as s:
            return body(s, *writer_with_program(s, office_dir, doc, text, write))

    return run_with_office(run, name.replace("_", "-") + "-")


def mark_and_insert(s, app, port):
    """The sample's list is in author order: Marwick, Ostrow, Penhale, Tolland. The first and
    the third row are marked with a click on their mark boxes, once the list is the window in
    front (the term list and the search window open behind it) and each click has been
    counted in the status bar before the next; Alt+2 inserts them. Returns Writer's text once
    they are there, formatted at once, with the bibliography."""
    s.activate("Vellicor", app)
    d = s.wait_for(lambda d: active_frame(d) == "CRefListGridFrame" and marked(d) == "0 Marked"
                   and framed(d), "the reference list in front with nothing marked", prog=app)
    grid = d.one(**{"class": "CRefListGridView"})
    top = cells_top(d, grid)
    for count, row in enumerate((1, 3), 1):
        s.activate("Vellicor", app)
        s.click(grid["x"] + 10, top + (row - 1) * LIST_ROW_HEIGHT + LIST_ROW_HEIGHT // 2)
        s.wait_for(lambda d: marked(d) == f"{count} Marked" and d, f"{count} Marked after a click on row {row}",
                   prog=app)
    s.wait_for(insert_enabled, "Insert Marked References enabled with two marks and the add-in there",
               prog=app, seconds=60)
    s.activate("Vellicor", app)
    s.key("alt+2")
    return wait_text(s, port, lambda t: INSERTED in t and "Works Cited" in t,
                     "the marked references were not inserted and formatted")
