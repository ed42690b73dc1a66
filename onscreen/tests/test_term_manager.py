"""The term manager as a person uses it: an author renamed by Global Edit, two authors
combined into one synonym group, and the combination undone by extracting the synonym
again. Each step is read back from the window's lists."""

import os
import re
import sys

from screen import Screen, ScreenError

VELLICOR = os.environ["VL_VELLICOR"]
GLOBAL_EDIT, COMBINE, EXTRACT = 3327, 3326, 3321
TERMS, SYNONYMS, SEARCH_BOX = 3401, 3402, 3304
ROW = 14  # height of a list row at the default font


def fail(what, d=None):
    raise ScreenError(what + ("\n" + d.summary()[:12000] if d else ""))


def active_frame(d):
    row = d.one(kind="widget", qt="QMdiSubWindow", visible=True, active=True)
    return row.get("class") if row else None


def items(s, control):
    """The row count of a list of the term manager, from the layer's own tree."""
    m = re.search(r"CListCtrl id=%d .* items=(\d+)" % control, s.layer_dump())
    return int(m.group(1)) if m else None


def button(d, cmd):
    b = next((b for b in d.toolbar_buttons() if b["cmd"] == cmd), None)
    if not b:
        fail(f"no tool bar button {cmd}", d)
    return b


def row_point(d, control, row):
    """The middle of a row of a list (below its header)."""
    lst = d.one(kind="widget", id=control, visible=True)
    header = next(r for r in d.rows if r["kind"] == "item" and r["y"] >= lst["y"] and r["x"] >= lst["x"]
                  and r["x"] < lst["x"] + lst["w"])
    return lst["x"] + 40, header["y"] + header["h"] + ROW * row + ROW // 2


def search_box(d):
    box = d.one(kind="widget", id=SEARCH_BOX, visible=True)
    return box["text"] if box else None


def main():
    passed = 0
    with Screen("term_manager") as s:
        s.run([VELLICOR])
        s.wait_for(lambda d: active_frame(d) == "CRefListGridFrame" and d, "the reference list")
        s.key("F5")
        d = s.wait_for(lambda d: active_frame(d) == "CBrowserFrame" and search_box(d) and d, "the term manager")
        if items(s, TERMS) != 4:
            fail(f"the sample's four authors are not listed: {items(s, TERMS)}", d)

        # Rename: the second author through Global Edit.
        s.click(*row_point(d, TERMS, 1))
        d = s.wait_for(lambda d: search_box(d) == "Ostrow,D." and d, "Ostrow,D. current")
        s.click_on(button(d, GLOBAL_EDIT))
        d = s.wait_for(lambda d: d.window("Global Edit") and d, "the Global Edit dialog")
        dlg = d.inside(d.window("Global Edit"))
        edits = [r for r in dlg.find(kind="widget", qt="QLineEdit") if r["visible"]]
        if len(edits) < 2 or edits[0]["text"] != "Ostrow,D.":
            fail("the dialog does not offer the current term to replace", d)
        s.click_on(edits[1])
        s.type("Ostrow,Dana")
        s.click_on(dlg.one(kind="widget", qt="QPushButton", text="OK"))
        d = s.wait_for(lambda d: not d.window("Global Edit") and search_box(d) == "Ostrow,Dana" and d,
                       "the renamed author current")
        if items(s, TERMS) != 4:
            fail(f"renaming changed the number of authors: {items(s, TERMS)}", d)
        passed += 1

        # Combine: the first author with the renamed one (Ctrl+click adds a row).
        s.click(*row_point(d, TERMS, 0))
        s.wait_for(lambda d: search_box(d) == "Marwick,A." and d, "Marwick,A. current")
        s.xdotool("keydown", "ctrl")
        s.click(*row_point(d, TERMS, 1))
        s.xdotool("keyup", "ctrl")
        d = s.wait_for(lambda d: button(d, COMBINE)["enabled"] and d, "Combine Terms enabled by two rows")
        s.click_on(button(d, COMBINE))
        d = s.wait_for(lambda d: items(s, TERMS) == 3 and items(s, SYNONYMS) == 2 and d,
                       "one group of two synonyms in place of two authors")
        passed += 1

        # Undo the combination: the second synonym becomes an author of its own again.
        s.click(*row_point(d, SYNONYMS, 1))
        d = s.wait_for(lambda d: button(d, EXTRACT)["enabled"] and d, "Extract Synonym enabled")
        s.click_on(button(d, EXTRACT))
        d = s.wait_for(lambda d: items(s, TERMS) == 4 and items(s, SYNONYMS) == 1 and d,
                       "the synonym extracted into an author of its own")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
