"""The filter editor maximised and started again, as a person does it: the filter window,
maximised in the maximised main window, fills it with its buttons at the right edge,
before and after the program was ended and opened on the filter again."""

import os
import shutil
import subprocess
import sys

from screen import Screen, fail, ostrel_splash_gone

OSTREL = os.environ.get("VL_OSTREL")
SOURCE = os.environ["VL_SOURCE_DIR"]


def edit_button(d):
    rows = [r for r in d if r.get("visible") and r.get("qt") == "QPushButton" and r.get("text") == "Edit..."]
    return rows[0] if rows else None


def fills(s, d):
    """The page is laid out over the whole screen: the buttons stand near its right edge."""
    width, _ = s.screen_size()
    b = edit_button(d)
    return b and b["x"] + b["w"] > width * 0.8 and d


def main():
    if not OSTREL:
        print("skipped: no ostrel")
        return 77
    passed = 0
    shots = os.environ.get("VL_SHOT_DIR")
    with Screen("ostrel_maximised") as s:
        cap = os.path.join(s.dir, "Medline.cap")
        shutil.copy(os.path.join(SOURCE, "content", "Import", "Medline.cap"), cap)
        first = s.run([OSTREL, cap])
        s.wait_for(lambda d: edit_button(d) and ostrel_splash_gone(d) and d,
                   "the filter window, the start-up picture gone")
        s.maximise("ostrel")
        d = s.wait_for(lambda d: (f := d.one(**{"class": "COstrelChildFrame"}, visible=True)) and f["y"] < 60
                       and d, "the main window maximised")
        # The filter window maximised too, by a double click on its title bar.
        frame = d.one(**{"class": "COstrelChildFrame"}, visible=True)
        s.click(frame["x"] + frame["w"] // 3, frame["y"] + 10, repeat=2)
        d = s.wait_for(lambda d: fills(s, d), "the filter window over the maximised window")
        passed += 1

        s.activate("Medline.cap")  # a maximised filter window names the main window
        s.key("alt+f")
        s.wait_for(lambda d: [r for r in d if r.get("qt") == "QMenu" and r.get("visible")], "the File menu")
        s.key("x")
        try:
            first.proc.wait(30)
        except subprocess.TimeoutExpired:
            fail("ostrel did not end on File > Exit", s.dump())

        s.run([OSTREL, cap])
        d = s.wait_for(lambda d: fills(s, d), "the filter window over the window opened maximised again")
        if shots:
            s.shot(os.path.join(shots, "ostrel-maximised.png"))
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
