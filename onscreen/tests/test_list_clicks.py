"""Mouse clicks on the lists a person works in: a double click on a row of the
reference list opens that row's reference (not the one chosen before), and a right
click on the search grid opens its context menu."""

import os
import sys

from screen import Screen, ScreenError, cells_top, fail, framed, hand_click, sub_window

VELLICOR = os.environ["VL_VELLICOR"]
ROW_HEIGHT = 20  # the list's default row height


def editor_titles(s):
    return [line.split('"')[1] for line in s.layer_dump().splitlines() if "CRefEditFrame" in line]


def main():
    passed = 0
    with Screen("list_clicks") as s:
        s.run([VELLICOR])
        d = s.wait_for(lambda d: sub_window(d, "CRefListGridFrame") and d.one(**{"class": "CRefListGridView"})
                       and framed(d), "the reference list")
        # The sample's list is in author order: Marwick (ID 1), Ostrow (ID 3), ...
        grid = d.one(**{"class": "CRefListGridView"})
        x, y = grid["x"] + 150, cells_top(d, grid) + ROW_HEIGHT + ROW_HEIGHT // 2
        hand_click(s, x, y, repeat=2)
        s.wait_for(lambda d: d.one(**{"class": "CRefEditFrame"}), "the reference editor")
        titles = editor_titles(s)
        if not any(t.endswith("Reference ID 3") for t in titles):
            fail(f"a double click on Ostrow's row (ID 3) opened {titles}", s.last)
        passed += 1

        # A right click on the search grid's first row opens the grid's menu.
        for attempt in range(3):
            s.activate("Vellicor")
            s.key("F4")
            try:
                d = s.wait_for(lambda d: (v := sub_window(d, "CRetrieveFrame")) and v.get("active") and framed(d),
                               "the search window", seconds=15)
                break
            except ScreenError:
                if attempt == 2:
                    raise
        view = d.one(**{"class": "CRetrieveView"})
        x, y = view["x"] + 120, cells_top(d, view) + ROW_HEIGHT // 2
        hand_click(s, x, y, button=3)
        d = s.wait_for(lambda d: d.one(kind="widget", qt="QMenu", depth=0, visible=True) and d,
                       "the search grid's context menu")
        entries = [r["text"] for r in d.find(kind="action", menu="(popup)") if r["text"]]
        if not entries:
            fail("the search grid's menu is empty", d)
        s.key("Escape")
        s.wait_for(lambda d: not d.one(kind="widget", qt="QMenu", depth=0, visible=True), "the menu closed")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
