"""The search window's database box as a person sees it: a database opened later in the
session (given to the running program, as a file opened from the desktop is) is listed
in the box, and chosen as the current one, without closing and reopening the window."""

import os
import shutil
import sys

from screen import Screen, ScreenError, bring_forward, fail, start_at_list

VELLICOR = os.environ["VL_VELLICOR"]
DATABASE_BOX = 4043


def box_text(d):
    box = d.one(kind="widget", id=DATABASE_BOX, visible=True)
    return box.get("text") if box else None


def main():
    passed = 0
    with Screen("search_databases") as s:
        first = start_at_list(s)
        d = bring_forward(s, "F4", "CRetrieveFrame", "the search window", first)
        if box_text(d) != "Sample":
            fail(f"the search window does not start on the sample: {box_text(d)}", d)
        passed += 1

        # A second database, opened while the program runs.
        data = os.path.join(s.home, "data", "Vellicor")
        for ext in (".vld", ".vlx"):
            shutil.copyfile(os.path.join(data, "Sample" + ext), os.path.join(data, "Second" + ext))
        second = s.run([VELLICOR, os.path.join(data, "Second.vld")])
        # The second program hands its file over and ends; what it said tells why when not.
        try:
            s.wait_until(lambda: second.proc.poll() is not None, "the second program to hand over and end")
            s.wait_for(lambda d: "database opened: id" in s.log(first) and d, "the second database opened",
                       prog=first)
        except ScreenError as e:
            fail(f"{e}\nthe second program said:\n{s.log(second)[-3000:]}\n"
                 f"the first program said:\n{s.log(first)[-3000:]}")
        d = bring_forward(s, "F4", "CRetrieveFrame", "the search window again", first)
        d = s.wait_for(lambda d: box_text(d) == "Second" and d, "the new database chosen in the box",
                       prog=first)
        s.shot(os.path.join(os.environ.get("VL_SHOT_DIR", s.dir), "search-databases.png"))
        box = d.one(kind="widget", id=DATABASE_BOX, visible=True)
        s.click_on(box)
        d = s.wait_for(lambda d: (d.one(kind="item", text="Sample") and d.one(kind="item", text="Second"))
                       and d, "both databases in the open box", prog=first)
        s.shot(os.path.join(os.environ.get("VL_SHOT_DIR", s.dir), "search-databases-open.png"))
        s.key("Escape")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
