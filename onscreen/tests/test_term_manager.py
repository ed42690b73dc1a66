"""The term manager as a person uses it: an author renamed by Global Edit and the rename
undone the same way, the same through F2 on the term, then two authors combined into one
synonym group. Each step is read back from the window's lists."""

import re
import sys

from screen import Screen, ScreenError, active_frame, fail, hand_click, list_items, start_at_list, toolbar_button
from test_search_window import open_term_manager, search_box

GLOBAL_EDIT, COMBINE = 3327, 3326
TERMS, SYNONYMS = 3401, 3402
ROW = 14  # height of a list row at the default font


def forms(s):
    """The forms the synonym pane shows, from the layer's own tree."""
    m = re.search(r"id=%d\b[^\n]* forms=(\d+)" % SYNONYMS, s.layer_dump())
    return int(m.group(1)) if m else None


def row_point(d, control, row):
    """The middle of a row of a list (below its header)."""
    lst = d.one(kind="widget", id=control, visible=True)
    header = next(r for r in d.rows if r["kind"] == "item" and lst["y"] <= r["y"] <= lst["y"] + 4
                  and lst["x"] <= r["x"] < lst["x"] + lst["w"])
    return lst["x"] + 40, header["y"] + header["h"] + ROW * row + ROW // 2


def pick(s, control, row, term):
    """Clicks a row until the search box shows its term (a first click may only bring the
    window forward, or land while the window is still being placed)."""
    for attempt in range(3):
        hand_click(s, *row_point(s.dump(), control, row))
        try:
            return s.wait_for(lambda d: search_box(d) == term and d, f"{term} current", seconds=15)
        except ScreenError:
            if attempt == 2:
                raise


def main():
    passed = 0
    with Screen("term_manager") as s:
        start_at_list(s)
        d = open_term_manager(s)
        if list_items(s, TERMS) != 4:
            fail(f"the sample's four authors are not listed: {list_items(s, TERMS)}", d)

        # Rename: the second author through Global Edit, then the rename undone the same way.
        for old, new in (("Ostrow,D.", "Ostrow,Dana"), ("Ostrow,Dana", "Ostrow,D.")):
            d = pick(s, TERMS, 1, old)
            s.click_on(toolbar_button(d, GLOBAL_EDIT))
            d = s.wait_for(lambda d: d.window("Global Edit") and d, "the Global Edit dialog")
            dlg = d.inside(d.window("Global Edit"))
            edits = [r for r in dlg.find(kind="widget", qt="QLineEdit") if r["visible"]]
            if len(edits) < 2 or edits[0]["text"] != old:
                fail(f"the dialog does not offer {old} to replace", d)
            s.click_on(edits[1])
            s.type(new)
            s.click_on(dlg.one(kind="widget", qt="QPushButton", text="OK"))
            d = s.wait_for(lambda d: not d.window("Global Edit") and search_box(d) == new and d,
                           f"{new} current after the rename")
            if list_items(s, TERMS) != 4:
                fail(f"renaming changed the number of authors: {list_items(s, TERMS)}", d)
            passed += 1

        # F2 on a term edits it: Global Edit opens with the term as the chosen replacement, so
        # what is typed renames it (and the reference list does not come forward).
        for old, new in (("Ostrow,D.", "Ostrow,Dee"), ("Ostrow,Dee", "Ostrow,D.")):
            pick(s, TERMS, 1, old)
            s.key("F2")
            d = s.wait_for(lambda d: d.window("Global Edit") and d, "the Global Edit dialog from F2")
            dlg = d.inside(d.window("Global Edit"))
            edits = [r for r in dlg.find(kind="widget", qt="QLineEdit") if r["visible"]]
            if len(edits) < 2 or edits[0]["text"] != old or edits[1]["text"] != old or not edits[1].get("focus"):
                fail(f"F2 does not offer {old} for editing", d)
            s.type(new)
            s.key("Return")
            d = s.wait_for(lambda d: not d.window("Global Edit") and search_box(d) == new and d,
                           f"{new} current after F2")
            if active_frame(d) != "CBrowserFrame":
                fail("F2 brought another window forward", d)
            passed += 1

        # Combine: the first author with the second (Ctrl+click adds a row); the second is
        # the first author of a reference.
        d = pick(s, TERMS, 0, "Marwick,A.")
        s.xdotool("keydown", "ctrl")
        hand_click(s, *row_point(d, TERMS, 1))
        s.xdotool("keyup", "ctrl")
        d = s.wait_for(lambda d: toolbar_button(d, COMBINE)["enabled"] and d, "Combine Terms enabled by two rows")
        s.click_on(toolbar_button(d, COMBINE))
        d = s.wait_for(lambda d: (d.one(kind="widget", qt="QMessageBox", visible=True)
                                  or forms(s) == 1) and d,
                       "the two authors shown as one group of synonyms")
        if d.one(kind="widget", qt="QMessageBox", visible=True):
            fail("combining the authors was refused", d)
        if not d.one(kind="item", text="Synonyms: Marwick,A."):
            fail("the synonym pane is not headed by the combined term", d)
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
