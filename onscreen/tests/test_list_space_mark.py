"""Space on a row of the reference list marks it, as a person presses it: the row's mark
box is ticked and the status bar counts one marked reference; Space again clears it."""

import os
import sys

from screen import Screen, cells_top, marked
from test_list_clicks import ROW_HEIGHT

VELLICOR = os.environ["VL_VELLICOR"]


def main():
    passed = 0
    with Screen("list_space_mark") as s:
        s.run([VELLICOR])
        d = s.wait_for(lambda d: marked(d) == "0 Marked" and d.window("Vellicor")["y"] >= 20
                       and d.one(**{"class": "CRefListGridView"}, visible=True) and d, "the reference list")
        grid = d.one(**{"class": "CRefListGridView"}, visible=True)
        x, y = grid["x"] + 200, cells_top(d, grid) + ROW_HEIGHT + ROW_HEIGHT // 2  # the second row
        s.move_to(x + 40, y + 60)
        s.click(x, y)
        s.wait_for(lambda d: "Reference 2 of" in " ".join(r.get("text", "") for r in d) and d, "the row current")
        for want in ("1 Marked", "0 Marked"):
            s.key("space")
            s.wait_for(lambda d: marked(d) == want and d, f"{want} after Space")
            if want == "1 Marked" and os.environ.get("VL_SHOT_DIR"):
                s.shot(os.path.join(os.environ["VL_SHOT_DIR"], "space-marked.png"))
            passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
