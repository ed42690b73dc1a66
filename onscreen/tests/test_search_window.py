"""The search window as a person uses it: a keyword that begins with "*" (as imported
MeSH headings do) searched for by typing the start of the field's name and the keyword
as it stands; the star stays and the reference is found."""

import sys

from screen import Screen, bring_forward, fail, hand_click, start_at_list, toolbar_button

GLOBAL_EDIT, SEARCH_BOX = 3327, 3304
START_SEARCH = 4001
KEYWORD = "*Cluster Analysis"


def search_box(d):
    box = d.one(kind="widget", id=SEARCH_BOX, visible=True)
    return box["text"] if box else None


def open_term_manager(s):
    """F5 brings the term manager forward; the dump once its search box is there."""
    bring_forward(s, "F5", "CBrowserFrame", "the term manager")
    return s.wait_for(lambda d: search_box(d) and d, "the term manager's search box")


def cell_point(d, column, row):
    """The middle of a cell of the search grid, by its column's header text."""
    grid = d.one(kind="widget", visible=True, **{"class": "CRetrieveView"})
    head = next(r for r in d.rows if r["kind"] == "item" and r.get("text") == column
                and grid["x"] <= r["x"] < grid["x"] + grid["w"] and grid["y"] - 2 <= r["y"] <= grid["y"] + 4)
    return head["x"] + head["w"] // 2, head["y"] + head["h"] + (row - 1) * 20 + 10


def errors_shown(d):
    return [r["text"] for r in d if r["kind"] == "widget" and r.get("visible")
            and ("not found" in r.get("text", "") or "not a valid" in r.get("text", ""))]


def fill_line(s, d, field, text):
    """Types the field's name and the text into the first line of the search grid. The
    first click on the parameter ends the field's entry, the second makes it current."""
    hand_click(s, *cell_point(d, "Field", 1))
    s.type(field)
    hand_click(s, *cell_point(d, "Parameter", 1))
    hand_click(s, *cell_point(d, "Parameter", 1))
    d = s.dump()
    if errors_shown(d):
        fail(f"the field name was refused: {errors_shown(d)}", d)
    s.type(text)


def run_search(s, d):
    """Clicks Search on the tool bar and waits for the answer; fails when it was refused."""
    s.click_on(toolbar_button(d, START_SEARCH))
    d = s.wait_for(lambda d: (d.one(kind="item", text="Retrieved") or errors_shown(d)) and d,
                   "the search's answer")
    if errors_shown(d):
        fail(f"the search was refused: {errors_shown(d)}", d)
    return d


def main():
    passed = 0
    with Screen("search_window") as s:
        start_at_list(s)

        # The sample's first keyword becomes "*Cluster Analysis" in every reference.
        d = open_term_manager(s)
        author = search_box(d)
        s.click_on(d.one(kind="item", text="Keywords"))
        d = s.wait_for(lambda d: search_box(d) not in (None, "", author) and d, "a keyword current")
        s.click_on(toolbar_button(d, GLOBAL_EDIT))
        d = s.wait_for(lambda d: d.window("Global Edit") and d, "the Global Edit dialog")
        dlg = d.inside(d.window("Global Edit"))
        edits = [r for r in dlg.find(kind="widget", qt="QLineEdit") if r["visible"]]
        s.click_on(edits[1])
        s.type(KEYWORD)
        s.click_on(dlg.one(kind="widget", qt="QPushButton", text="OK"))
        s.wait_for(lambda d: not d.window("Global Edit") and search_box(d) == KEYWORD and d,
                   "the keyword renamed")

        # The search: "Keyword" for the field, the keyword with its star, the Search button.
        d = bring_forward(s, "F4", "CRetrieveFrame", "the search window")
        fill_line(s, d, "Keyword", KEYWORD)
        run_search(s, s.dump())
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
