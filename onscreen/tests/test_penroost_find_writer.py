"""Find Citation opened in Writer with Alt+7 and typed into the moment its window appears, as a
person who knows the dialog types without looking: the search typed goes into its Find box and
finds its reference, Return inserts it; opened again, the dialog shows the last search's
references and takes the next search typed at once. With VL_ONSCREEN_SHOTS set to a folder,
the screenshots are kept there."""

import os
import sys

from penroost_writer import titled, wait_text, writer_test
from screen import fail

TITLE = "Find Citation"


def main():
    return writer_test("penroost_find_writer", "Essay.docx", "Shorelines retreat. ", run)


def run(s, app, port, office, shots, alive):
    def opened():
        """Alt+7 pressed in Writer's document; returns once the dialog's window is there."""
        s.activate("Essay.docx", office)
        s.key("alt+7")
        s._until(lambda: titled(s, office, TITLE), 60, f"the {TITLE} window")

    def row(text):
        return s.wait_for(lambda d: d.window(TITLE) and d.inside(d.window(TITLE)).one(text_has=text) and d,
                          f"{text} in the dialog's list", prog=office, seconds=60)

    opened()
    s.type("Ostrow")
    s.key("Return")
    row("Ostrow,D.")
    s.shot(os.path.join(shots, "find-typed-at-once.png"))
    s.key("Return")  # Insert
    s._until(lambda: not titled(s, office, TITLE), 60, f"{TITLE} closed by Return")
    text = wait_text(s, port, lambda t: "(Ostrow and Marwick)" in t, "the citation inserted")
    if "Ostrow" in text.split("Works Cited")[0].replace("(Ostrow and Marwick)", ""):
        fail(f"the search went into the document: {text!r}")

    # Opened again: the last search's references are listed, and the next search typed at
    # once replaces the Find box's text.
    opened()
    row("Ostrow,D.")
    s.shot(os.path.join(shots, "find-reopened.png"))
    s.type("Penhale")
    s.key("Return")
    d = row("Penhale,")
    box = d.inside(d.window(TITLE)).one(kind="widget", qt="QComboBox", visible=True)
    if box is not None and box.get("text") not in (None, "Penhale"):
        fail(f"the Find box holds {box.get('text')!r}", d)
    s.key("Escape")
    s._until(lambda: not titled(s, office, TITLE), 60, f"{TITLE} closed by Escape")
    text = wait_text(s, port, lambda t: True, "after Escape")
    if "Penhale" in text.split("Works Cited")[0].replace("(Ostrow and Marwick)", ""):
        fail(f"the second search went into the document: {text!r}")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
