"""Tab and Return in the cells of the program's grids, as a person types them: in the
search window a field name, Tab, the author, Return and Search find the author's
references; in the term manager two synonyms typed into the synonym pane with Tab and
Return wait as pending edits until Save Synonyms stores them."""

import re
import sys

from screen import Screen, bring_forward, fail, hand_click, start_at_list, toolbar_button
from test_search_window import open_term_manager, search_box

START_SEARCH = 4001
SAVE_SYNONYMS = 3305
TERMS, SYNONYMS = 3401, 3402
LIST_ROW = 14  # a row of the term list at the default font
CELL_ROW = 20  # a row of a grid


def column_cell(d, head, row):
    """The middle of a grid cell below the column header row `head`."""
    return head["x"] + head["w"] // 2, head["y"] + head["h"] + (row - 1) * CELL_ROW + CELL_ROW // 2


def search_column(d, title):
    grid = d.one(kind="widget", visible=True, **{"class": "CRetrieveView"})
    return next(r for r in d.rows if r["kind"] == "item" and r.get("text") == title
                and grid["x"] <= r["x"] < grid["x"] + grid["w"] and grid["y"] - 2 <= r["y"] <= grid["y"] + 4)


def errors_shown(d):
    return [r["text"] for r in d if r["kind"] == "widget" and r.get("visible")
            and ("not found" in r.get("text", "") or "not a valid" in r.get("text", ""))]


def layer_value(s, control, name):
    m = re.search(r"id=%d\b[^\n]* %s=(\d+)" % (control, name), s.layer_dump())
    return int(m.group(1)) if m else None


def pane_state(s):
    """(forms shown, edits waiting) of the synonym pane."""
    forms = layer_value(s, SYNONYMS, "forms")
    waiting = bool(re.search(r"id=%d\b[^\n]* modified" % SYNONYMS, s.layer_dump()))
    return forms, waiting


def search_by_keys(s):
    d = bring_forward(s, "F4", "CRetrieveFrame", "the search window")
    hand_click(s, *column_cell(d, search_column(d, "Field"), 1))
    s.type("Author")
    s.key("Tab")
    s.type("Marwick,A.")
    s.key("Return")
    d = s.dump()
    if errors_shown(d):
        fail(f"the search line was refused: {errors_shown(d)}", d)
    s.click_on(toolbar_button(d, START_SEARCH))
    d = s.wait_for(lambda d: (d.one(kind="item", text="Retrieved") or errors_shown(d)
                              or d.one(kind="widget", qt="QMessageBox", visible=True)) and d,
                   "the search's answer")
    if errors_shown(d) or d.one(kind="widget", qt="QMessageBox", visible=True):
        fail("the line typed with Tab and Return did not search the author", d)


def synonyms_by_keys(s):
    d = open_term_manager(s)
    terms = layer_value(s, TERMS, "items")
    # The first author, whose synonym rows are empty.
    lst = d.one(kind="widget", id=TERMS, visible=True)
    header = next(r for r in d.rows if r["kind"] == "item" and lst["y"] <= r["y"] <= lst["y"] + 4
                  and lst["x"] <= r["x"] < lst["x"] + lst["w"])
    hand_click(s, lst["x"] + 40, header["y"] + header["h"] + LIST_ROW // 2)
    d = s.wait_for(lambda d: d.one(kind="item", text="Synonyms: " + search_box(d)) and d,
                   "the synonym pane headed by the first author")
    first = search_box(d)
    head = d.one(kind="item", text="Synonyms: " + first)
    hand_click(s, *column_cell(d, head, 1))
    s.type("Marwick,Anne")
    s.key("Tab")
    s.type("Marwick,Ann")
    s.key("Return")
    d = s.wait_for(lambda d: pane_state(s) == (2, True) and d, "two synonyms waiting to be saved")
    save = toolbar_button(d, SAVE_SYNONYMS)
    if not save["enabled"]:
        fail("Save Synonyms is not offered for the waiting edits", d)
    s.click_on(save)
    d = s.wait_for(lambda d: pane_state(s) == (2, False) and layer_value(s, TERMS, "items") == terms + 2
                   and d, "the two synonyms stored as terms of the list")
    if toolbar_button(d, SAVE_SYNONYMS)["enabled"]:
        fail("Save Synonyms is still offered after the save", d)


def main():
    passed = 0
    with Screen("grid_keys") as s:
        start_at_list(s)
        search_by_keys(s)
        passed += 1
        synonyms_by_keys(s)
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
