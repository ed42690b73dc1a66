"""F3's list in the search window closed with Return, with the Term Manager open
behind: the search window stays in front with the chosen term in its line, as it does
when OK is clicked."""

import os
import sys

from screen import Screen, active_frame, bring_forward, fail, start_at_list
from test_search_window import fill_line

AUTHOR = "Ostrow,D."


def main():
    passed = 0
    with Screen("search_term_list_return") as s:
        start_at_list(s)
        bring_forward(s, "F5", "CBrowserFrame", "the Term Manager")
        d = bring_forward(s, "F4", "CRetrieveFrame", "the search window")
        fill_line(s, d, "Author", "Ost")
        s.key("F3")
        s.wait_for(lambda d: d.window("Authors") and d, "the list of authors")
        s.key("Return")
        d = s.wait_for(lambda d: not d.window("Authors") and "line1=Authors|" + AUTHOR in s.layer_dump() and d,
                       "the author in the line")
        # The window manager and the program settle; the search window must stay in front.
        for _ in range(5):
            s.dump()
        d = s.dump()
        s.shot(os.path.join(os.environ.get("VL_ONSCREEN_DIR", "/tmp"), "search_term_list_return.png"))
        if active_frame(d) != "CRetrieveFrame":
            fail(f"after Return the active window is {active_frame(d)}", d)
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
