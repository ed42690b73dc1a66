"""Several rows of the reference list chosen with the mouse, as a person does: Ctrl+click
adds rows, Shift+click takes the rows from the last click to this one, and a command
(Data Visualization, which needs five) sees exactly the rows shown chosen."""

import os
import re
import sys

from screen import Screen, cells_top, fail, framed, sub_window, toolbar_button
from test_list_clicks import ROW_HEIGHT
from test_visualisation import register_program

VELLICOR = os.environ["VL_VELLICOR"]
VISUALIZE = 40161


def row_y(d, grid, row):
    return cells_top(d, grid) + (row - 1) * ROW_HEIGHT + ROW_HEIGHT // 2


def click_row(s, d, grid, row, held=None):
    x, y = grid["x"] + 150, row_y(d, grid, row)
    s.move_to(x, y)
    if held:
        s.xdotool("keydown", held)
    s.xdotool("click", 1)
    if held:
        s.xdotool("keyup", held)


def visualise_count(s, d):
    """Runs Data Visualization and reads the count from its refusal."""
    s.click_on(toolbar_button(d, VISUALIZE))
    d = s.wait_for(lambda d: d.one(kind="widget", qt="QMessageBox", depth=0, visible=True) and d,
                   "Data Visualization's answer")
    box = d.one(kind="widget", qt="QMessageBox", depth=0, visible=True)
    shown = " ".join(r["text"] for r in d.inside(box) if r["qt"] == "QLabel")
    s.key("Return")
    s.wait_for(lambda d: not d.one(kind="widget", qt="QMessageBox", depth=0, visible=True), "the message closed")
    m = re.search(r"only (\d+) records", shown)
    if not m:
        fail(f"Data Visualization answered: {shown}", d)
    return int(m.group(1))


def main():
    passed = 0
    with Screen("list_selection") as s:
        register_program(s.home)  # Data Visualization is offered with a program for it
        s.run([VELLICOR])
        d = s.wait_for(lambda d: sub_window(d, "CRefListGridFrame") and d.one(**{"class": "CRefListGridView"})
                       and toolbar_button(d, VISUALIZE)["enabled"] and framed(d), "the reference list")
        grid = d.one(**{"class": "CRefListGridView"})
        cases = [
            ("Ctrl+click adds rows", [(1, None), (2, "ctrl"), (4, "ctrl")], 3),
            ("Shift+click takes a range", [(1, None), (4, "shift")], 4),
            ("Ctrl+click on a chosen row takes it out", [(1, None), (3, "shift"), (2, "ctrl")], 2),
        ]
        for what, clicks, want in cases:
            for row, held in clicks:
                click_row(s, d, grid, row, held)
            got = visualise_count(s, s.dump())
            if got != want:
                fail(f"{what}: Data Visualization saw {got} rows, not {want}", s.dump())
            passed += 1
        s.shot(os.path.join(os.environ.get("VL_ONSCREEN_DIR", "/tmp"), "list_selection.png"))
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
