"""F3 in the search window as a person uses it: the start of an author typed into the
parameter, F3 offers the authors with the nearest one chosen, OK puts it into the line,
and the search finds its reference."""

import re
import sys

from screen import Screen, bring_forward, fail, start_at_list
from test_search_window import fill_line, run_search

AUTHOR = "Ostrow,D."  # an author of the sample database


def main():
    passed = 0
    with Screen("search_term_list") as s:
        start_at_list(s)
        d = bring_forward(s, "F4", "CRetrieveFrame", "the search window")
        fill_line(s, d, "Author", "Ost")
        s.key("F3")
        d = s.wait_for(lambda d: d.window("Authors") and d, "the list of authors")
        dlg = d.inside(d.window("Authors"))
        # The sample's four authors in order, the second (Ostrow) chosen.
        if not re.search(r"id=4002\b[^\n]* items=4 sel=\[1,\]", s.layer_dump()):
            fail(f"{AUTHOR} is not the one offered", d)
        s.click_on(dlg.one(kind="widget", qt="QPushButton", text="OK"))
        d = s.wait_for(lambda d: not d.window("Authors") and "line1=Authors|" + AUTHOR in s.layer_dump() and d,
                       "the author in the line")
        passed += 1

        d = bring_forward(s, "F4", "CRetrieveFrame", "the search window again")
        run_search(s, d)
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
