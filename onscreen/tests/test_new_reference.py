"""Typing a new reference as a person does and saving it with Ctrl+S while the cursor
is still in the cell being typed (the periodical, then the keywords): the database
file holds every field, read back with the program's own export tool. The editor's
Save is offered as soon as a change is typed, in the editor window and in the list's
docked editor pane, where Ctrl+S in the open cell saves as well."""

import os
import subprocess
import sys

from screen import Screen, ScreenError, close_box, exported, fail, skip_unless_export, sub_window

VELLICOR = os.environ["VL_VELLICOR"]
SAVE = 57603
NEW_REFERENCE = 40016
ROW_HEIGHT = 20  # the editor's default row height
# Rows of the editor's grid for the sample's generic reference type.
TITLE, KEYWORDS, PERIODICAL = 3, 7, 11


def save_button(d):
    return next((b for b in d.toolbar_buttons() if b["cmd"] == SAVE), None)


def save_offered(d):
    button = save_button(d)
    return button is not None and button["enabled"]


def click_cell(s, grid, row):
    """Clicks the value cell of a grid row (the editor shows no column titles)."""
    x = grid["x"] + 260
    y = grid["y"] + ROW_HEIGHT * (row - 1) + ROW_HEIGHT // 2
    s.move_to(x + 30, y + 40)
    s.click(x, y)


def new_reference(s):
    d = s.dump()
    button = next(b for b in d.toolbar_buttons() if b["cmd"] == NEW_REFERENCE)
    for attempt in range(3):
        s.activate("Vellicor")
        s.hover(button)
        s.click_on(button)
        try:
            return s.wait_for(lambda d: (f := sub_window(d, "CRefEditFrame")) and f.get("active")
                              and d.one(**{"class": "CRefEditGrid"}, visible=True) and d,
                              "a new reference's editor", seconds=15)
        except ScreenError:
            if attempt == 2:
                raise


def editor_grid(d):
    frame = sub_window(d, "CRefEditFrame")
    grids = [r for r in d.find(**{"class": "CRefEditGrid"}) if r["visible"] and r["y"] >= frame["y"]
             and r["y"] < frame["y"] + frame["h"]]
    return grids[0]


def type_into(s, grid, row, text):
    click_cell(s, grid, row)
    s.type(text)


def exit_and_export(s, db):
    """Ends the program with File > Exit and reads its database with the export tool."""
    app = s.programs[-1]
    s.activate("Vellicor")
    s.key("alt+f")
    s.wait_for(lambda d: d.one(kind="widget", qt="QMenu", depth=0, visible=True), "the File menu")
    s.key("x")
    try:
        app.proc.wait(30)
    except subprocess.TimeoutExpired:
        fail("the program did not end on File > Exit", s.dump())
    return exported(s, db)


def start_with_docked_editor(s):
    """Starts the program on its sample database; the database's path and the dump once the
    list's editor pane shows its first reference (with the window as the window manager
    placed it: earlier dumps give the unframed place)."""
    s.run([VELLICOR])
    db = os.path.join(s.home, "data", "Vellicor", "Sample.vld")
    return db, s.wait_for(lambda d: sub_window(d, "CRefListGridFrame") and d.window("Vellicor")["y"] >= 20
                          and save_button(d) and "Database: Gen" in s.layer_dump() and d, "the reference list")


def main():
    skip_unless_export()
    passed = 0
    with Screen("new_reference") as s:
        db, d = start_with_docked_editor(s)
        if save_offered(d):
            fail("Save is offered before anything is typed", d)

        # Typed into the docked editor's title: Save is offered at once, and Ctrl+S with the
        # cursor still in the cell saves it.
        dock = [r for r in d.find(**{"class": "CRefEditGrid"}) if r["visible"]][0]
        type_into(s, dock, TITLE, " (revised)")
        d = s.wait_for(lambda d: save_offered(d) and d, "Save offered after typing in the docked editor")
        s.key("ctrl+s")
        s.wait_for(lambda d: not save_offered(d) and d, "the docked editor's open cell saved by Ctrl+S")
        s.shot(os.path.join(os.environ.get("VL_SHOT_DIR", s.dir), "docked-saved.png"))
        passed += 1

        # New references, each saved with the cursor still in its last cell.
        # Each case: the cells typed, the last one left open, and the exported lines.
        cases = [("periodical", {TITLE: "Fields typed by hand", PERIODICAL: "Journal of Typing"}, PERIODICAL,
                  ["T1  - Fields typed by hand", "JF  - Journal of Typing"]),
                 ("keywords", {TITLE: "Keywords typed by hand", KEYWORDS: "typing; saving"}, KEYWORDS,
                  ["T1  - Keywords typed by hand", "KW  - typing", "KW  - saving"])]
        for name, fields, last, _ in cases:
            d = new_reference(s)
            grid = editor_grid(d)
            for row, text in fields.items():
                if row != last:
                    type_into(s, grid, row, text)
                    s.key("Return")
            type_into(s, grid, last, fields[last])
            d = s.wait_for(lambda d: save_offered(d) and d, f"Save offered while typing the {name}")
            s.key("ctrl+s")
            s.wait_for(lambda d: not save_offered(d) and d, f"the reference with its {name} saved")
            close_box(s, "CRefEditFrame")

        # The program lets go of the database when it ends; then its file is read.
        text = exit_and_export(s, db)
        lines = text.splitlines()
        if not any(l.startswith("T1  - ") and l.endswith(" (revised)") for l in lines):
            fail(f"Ctrl+S in the docked editor's cell did not store the title:\n{text[-3000:]}")
        for name, _, _, want in cases:
            missing = [t for t in want if t not in lines]
            if missing:
                fail(f"saved with the cursor in the {name}, the database lacks {missing}:\n{text[-3000:]}")
            passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
