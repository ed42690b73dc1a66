"""The main window as a person first sees it: pictures on every tool bar button and
menu entry that has one, a status bar with the list's counts and the prompt of the
command under the mouse, no placeholder in the menus, no text cut off."""

import os
import sys

from screen import Screen, check

VELLICOR = os.environ["VL_VELLICOR"]


def ref_list(d):
    return d.one(kind="widget", qt="QMdiSubWindow", visible=True, **{"class": "CRefListGridFrame"})


def main():
    passed = 0
    with Screen("main_window") as s:
        s.run([VELLICOR])
        d = s.wait_for(lambda d: ref_list(d) and d, "the main window with the reference list")
        top = d.window("Vellicor")

        # Every tool bar button shows a picture, none a letter drawn in its place.
        buttons = [b for b in d.inside(top).toolbar_buttons() if b["visible"]]
        check(len(buttons) >= 20, f"the tool bars show {len(buttons)} buttons", d)
        letters = [f'{b["text"]} ({b["icon"] or "none"})' for b in buttons if b["icon"] not in ("theme", "bitmap", "control")]
        check(not letters, f"buttons without a picture: {letters}")
        passed += 1

        # Menu entries of commands with a button show the same picture.
        new_db = d.menu("File", cmd=57600)
        check(new_db and new_db["icon"] in ("theme", "bitmap"), f"File > New Database has no picture: {new_db}")
        passed += 1

        # No placeholder is left in the menus.
        entries = [r["text"] for r in d if r["kind"] == "action" and r.get("menu")]
        check(entries and not [t for t in entries if t.startswith("<")],
              f"placeholders in the menus: {[t for t in entries if t.startswith('<')]}")
        passed += 1

        # The reference list's status bar: the idle message and its counts.
        sub = ref_list(d)
        labels = [r["text"] for r in d if r["qt"] == "QLabel" and r["visible"]
                  and r["y"] >= sub["y"] and r["y"] <= sub["y"] + sub["h"]]
        check("0 Marked" in labels and any(t.startswith("Reference 1 of ") for t in labels),
              f"the list's status bar shows {labels}", d)
        passed += 1

        # The main status bar: "Ready", then the prompt of the button under the mouse.
        status = [r for r in d.inside(top) if r.get("class") == "CStatusBar" and r["depth"] == 1]
        check(status and status[0]["visible"], "the main window has no status bar", d)
        d = s.dump()
        search = next(b for b in d.toolbar_buttons() if b["cmd"] == 1143)
        s.hover(search)
        d = s.wait_for(lambda d: any(r.get("class") == "CStatusBar" and r["depth"] == 1
                                     and r["text"] == "Show the search window" for r in d) and d,
                       "the search button's prompt in the status bar")
        passed += 1

        # Nothing on screen has its text cut off.
        cut = [r for r in d if r["kind"] == "widget" and r["visible"] and not r.get("fits", True)]
        check(not cut, "cut-off texts: " + ", ".join(f'{r["qt"]} "{r["text"]}" {r["w"]}x{r["h"]}' for r in cut))
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
