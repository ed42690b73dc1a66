"""Dates typed into a new reference's Year cell as a person types them: a month and a
year ("3/2021"), a whole date, a year alone. Each is saved with Ctrl+S while the cursor is
still in the cell, and the database holds the date as typed (read back with the program's
own export tool, whose dates are year/month/day/)."""

import os
import sys

from screen import Screen, close_box, fail, skip_unless_export
from test_new_reference import (editor_grid, exit_and_export, new_reference, save_offered, start_with_docked_editor,
                                type_into)

TITLE, YEAR = 3, 5

# Typed, then the exported line of the reference whose title names the case.
CASES = [("3/2021", "Y1  - 2021/03//"),
         ("3/14/2021", "Y1  - 2021/03/14/"),
         ("12/5/1998", "Y1  - 1998/12/05/"),
         ("2021", "Y1  - 2021///")]


def main():
    skip_unless_export()
    passed = 0
    with Screen("date_cells") as s:
        db, _ = start_with_docked_editor(s)
        # The docked editor's reference: its stored date replaced by a month and a year.
        d = s.dump()
        dock = [r for r in d.find(**{"class": "CRefEditGrid"}) if r["visible"]][0]
        type_into(s, dock, TITLE, " (dated)")
        s.key("Return")
        type_into(s, dock, YEAR, "")
        s.key("ctrl+a")
        s.type("3/2021")
        s.shot(os.path.join(os.environ.get("VL_ONSCREEN_SHOTS", s.dir), "date-docked.png"))
        s.key("ctrl+s")
        s.wait_for(lambda d: not save_offered(d) and d, "the docked reference saved")
        for n, (typed, _) in enumerate(CASES):
            d = new_reference(s)
            grid = editor_grid(d)
            type_into(s, grid, TITLE, f"Dated case {n}")
            s.key("Return")
            type_into(s, grid, YEAR, typed)
            if n % 2:
                s.key("Tab")  # left the cell first; the others are saved from the open cell
            d = s.wait_for(lambda d: save_offered(d) and d, f"Save offered after typing {typed}")
            if n == 0:
                s.shot(os.path.join(os.environ.get("VL_ONSCREEN_SHOTS", s.dir), "date-typed.png"))
            s.key("ctrl+s")
            s.wait_for(lambda d: not save_offered(d) and d, f"the reference dated {typed} saved")
            close_box(s, "CRefEditFrame")

        records = exit_and_export(s, db).split("ER  - ")
        docked = next((r for r in records if " (dated)" in r), "")
        if "Y1  - 2021/03//" not in docked.splitlines():
            fail("the docked reference's month and year were stored as "
                 f"{[l for l in docked.splitlines() if l.startswith('Y1')]}")
        passed += 1
        for n, (typed, want) in enumerate(CASES):
            record = next((r for r in records if f"T1  - Dated case {n}" in r), None)
            if record is None:
                fail(f"the reference dated {typed} was not saved")
            lines = record.splitlines()
            if want not in lines:
                got = [l for l in lines if l.startswith("Y1  - ")]
                fail(f"{typed!r} was stored as {got}, not {want!r}")
            passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
