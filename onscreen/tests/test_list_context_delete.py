"""Delete on the reference list as a person gives it: by the Delete key and from the
context menu, after a right click on another row. The confirmation names the reference
the list shows highlighted, and a right click moves neither the highlight nor the reference
shown in the docked editor. Nothing is deleted: each confirmation is cancelled."""

import os
import re
import sys

from screen import Screen, cells_top, fail, hand_click, start_at_list
from test_list_clicks import ROW_HEIGHT

GRID = {"class": "CRefListGridView"}


def row_point(d, row):
    grid = d.one(**GRID)
    return grid["x"] + 150, cells_top(d, grid) + (row - 1) * ROW_HEIGHT + ROW_HEIGHT // 2


def dialog(d, title):
    return d.one(kind="widget", depth=0, visible=True, text=title)


def confirm_text(d):
    """The question of the open delete confirmation, or None."""
    box = dialog(d, "Confirm Delete Reference")
    if not box:
        return None
    return " ".join(r["text"] for r in d.inside(box) if r["visible"] and "Delete the reference" in r["text"])


def current_row(d):
    """The list's current row as its status bar gives it ("Reference 2 of 4"), or None."""
    pane = d.one(kind="widget", qt="QLabel", visible=True, text_has=" of ")
    m = re.match(r"Reference (\d+) of \d+", pane["text"]) if pane else None
    return int(m.group(1)) if m else None


def menu_open(d):
    return d.one(kind="widget", qt="QMenu", depth=0, visible=True)


def open_menu(s, x, y):
    hand_click(s, x, y, button=3)
    s.wait_for(lambda d: menu_open(d) and d, "the list's context menu")


def delete_asks_about(s, give, ref_id):
    """Gives Delete (key or menu), takes Highlighted with OK and cancels the confirmation;
    fails unless it named `ref_id`."""
    give()
    s.wait_for(lambda d: dialog(d, "Delete") and d, "the Delete dialog")
    s.key("Return")
    d = s.wait_for(lambda d: confirm_text(d) and d, "the delete confirmation")
    text = confirm_text(d)
    if f"reference {ref_id} " not in text:
        fail(f"the confirmation asked: {text!r}, not about reference {ref_id}", d)
    s.shot(os.path.join(s.dir, f"confirm_{ref_id}.png"))
    s.key("Escape")  # Cancel: nothing is deleted
    s.wait_for(lambda d: not confirm_text(d) and not dialog(d, "Delete") and d, "the confirmation closed")


def main():
    passed = 0
    with Screen("list_context_delete") as s:
        start_at_list(s)
        d = s.wait_for(lambda d: d.one(**GRID) and current_row(d) == 1 and d, "the list at its first row")

        # A right click on the second row (Ref ID 3) and Escape: the first row stays the
        # highlighted one and the one shown; Delete asks about it.
        x, y = row_point(d, 2)
        open_menu(s, x, y)
        s.key("Escape")
        d = s.wait_for(lambda d: not menu_open(d) and d, "the menu closed")
        if current_row(d) != 1:
            fail(f"the right click made row {current_row(d)} the current one", d)
        delete_asks_about(s, lambda: s.key("Delete"), 1)
        passed += 1

        # The menu's Delete... after a right click on the second row asks about the first too.
        delete_asks_about(s, lambda: (open_menu(s, x, y), s.key("d")), 1)
        passed += 1

        # A left click on the second row makes it the current and highlighted one; the Delete
        # key asks about it (Ref ID 3).
        hand_click(s, x, y)
        s.wait_for(lambda d: current_row(d) == 2 and d, "the list at its second row")
        delete_asks_about(s, lambda: s.key("Delete"), 3)
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
