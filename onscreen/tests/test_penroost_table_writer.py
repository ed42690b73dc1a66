"""A document with citations before, in and after a table, formatted in Writer (as a person
has it) by instant formatting as it opens, then restyled to the numbered style from Format
Bibliography: the numbers follow the reading order, the table's cell where it stands. With
VL_ONSCREEN_SHOTS set to a folder, the screenshots are kept there."""

import os
import sys

from penroost_writer import open_chooser, titled, wait_text, write_docx, writer_test
from screen import end_if_running, fail
from writer_office import send_to_dialog

BEFORE = "Before the table {Marwick, 2019} and {Ostrow, 2017; Penhale, 2021} and again {Marwick, 2019}."
CELL = "The cell cites {Penhale, 2021}"
AFTER = "After the table {Ostrow, 2017}."


def write_with_table(path, first):
    """The first paragraph, a table of one cell, a paragraph after it."""
    write_docx(path, first + '</w:t></w:r></w:p><w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w="6000"/></w:tblGrid>'
               f'<w:tr><w:tc><w:p><w:r><w:t xml:space="preserve">{CELL}</w:t></w:r></w:p></w:tc></w:tr></w:tbl>'
               f'<w:p><w:r><w:t xml:space="preserve">{AFTER}')


def main():
    return writer_test("penroost_table_writer", "Tables.docx", BEFORE, run, write=write_with_table)


def run(s, app, port, office, shots, alive):
    wait_text(s, port, lambda t: "The cell cites (Penhale)" in t and "After the table (Ostrow and Marwick)." in t
              and "Works Cited" in t, "the citations were not formatted as the document opened", seconds=120)
    s.shot(os.path.join(shots, "table-author.png"))

    # Format Bibliography: the numbered style chosen with "...", then OK.
    title, chooser = "Format Bibliography", "Open Output Style"
    send = send_to_dialog(s, port, "vnd.vellicor.penroost:VLFormatBibliographyDlg")
    try:
        s._until(lambda: titled(s, office, title), 60, f"the {title} window")
        d = s.wait_for(lambda d: d.window(title) and d, f"the {title} dialog", prog=office, seconds=60)
        dots = d.inside(d.window(title)).one(kind="widget", qt="QPushButton", text="...", visible=True)
        open_chooser(s, office, title, dots, chooser)
        s.type("Numbered Citation Order.os")
        s.key("Return")
        s._until(lambda: not titled(s, office, chooser), 30, "the style chooser closed")
        d = s.wait_for(lambda d: d.window(title) and d.inside(d.window(title)).one(
            text_has="Numbered Citation Order", visible=True) and d, "the numbered style chosen", prog=office)
        s.shot(os.path.join(shots, "table-numbered-chosen.png"))
        ok = d.inside(d.window(title)).one(kind="widget", qt="QPushButton", text="OK", visible=True)
        s.activate(title, office)
        s.click_on(ok)
        s._until(lambda: not titled(s, office, title), 30, f"the {title} closed")
        send.wait(timeout=60)
    finally:
        end_if_running(send)
    text = wait_text(s, port, lambda t: "The cell cites [" in t, "the document was not restyled")
    s.shot(os.path.join(shots, "table-numbered.png"))
    for shown in ("Before the table [1] and [2,3] and again [1].", "The cell cites [3]",
                  "After the table [2]."):
        if shown not in text:
            fail(f"{shown!r} not in the restyled document: {text!r}")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
