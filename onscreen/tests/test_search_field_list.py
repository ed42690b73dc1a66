"""The search window's field list as a person finds it: a double click on a Field cell
opens the cell's list of fields, a field chosen from that list with the arrow keys stands
in the cell, and the database box on the window's bar is wide enough for the names it
offers ("Z39.50 sites" and the database names)."""

import sys

from screen import Screen, bring_forward, fail, start_at_list
from test_search_window import cell_point

DATABASE_COMBO = 4043


def cell_editor(d):
    grid = d.one(kind="widget", visible=True, **{"class": "CRetrieveView"})
    return next((r for r in d.find(kind="widget", qt="QComboBox", visible=True)
                 if grid["x"] <= r["x"] < grid["x"] + grid["w"] and grid["y"] <= r["y"] < grid["y"] + grid["h"]),
                None)


def main():
    passed = 0
    with Screen("search_field_list") as s:
        start_at_list(s)
        d = bring_forward(s, "F4", "CRetrieveFrame", "the search window")

        # The database box shows its whole name: wider than the text "Z39.50 sites" needs.
        combo = next((r for r in d.find(kind="widget", qt="QComboBox", visible=True)
                      if r.get("id") == DATABASE_COMBO), None)
        if combo is None or combo["w"] < 120:
            fail(f"the database box is too narrow for its names: {combo}", d)
        passed += 1

        # A double click opens the field's list; Down then Return takes the second field.
        x, y = cell_point(d, "Field", 1)
        s.move_to(x, y)
        s.click(x, y, repeat=2)
        d = s.wait_for(lambda d: cell_editor(d) and d, "the field list opened by a double click")
        s.key("alt+Down")
        s.key("Down", "Down", "Return")
        first = cell_editor(s.dump())
        chosen = first["text"] if first else ""
        if not chosen:
            fail("no field was chosen from the list", s.dump())
        s.key("Tab")
        # The window layer's line 1 holds the field: "line1=<field>|<parameter>".
        s.wait_for(lambda d: any("CRetrieveView" in l and f"line1={chosen}|" in l
                                 for l in s.layer_dump().splitlines()) and d,
                   f"line 1 holding {chosen!r}")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
