"""Opening and closing the main windows as a person does: by their keys, the Tools
menu and each window's close box. Closing a window leaves its command enabled so it
can be brought back, opens no other window's dialog, and brings forward the window
used before it."""

import os
import sys

from screen import Screen, ScreenError, active_frame, bring_forward, fail, sub_window

VELLICOR = os.environ["VL_VELLICOR"]
SEARCH = 1143  # Tools > Search References (F4)


def dialogs(d):
    """Top-level windows other than the main window (dialogs, message boxes)."""
    return [r["text"] for r in d if r["kind"] == "widget" and r["depth"] == 0 and r["visible"]
            and r["qt"] not in ("QMainWindow", "QMenu")]


def close_box(s, d, frame_class, what):
    """Clicks the close box at the right end of the window's title bar."""
    sub = sub_window(d, frame_class)
    # The title bar finds its button under the mouse when the mouse moves onto it,
    # as a hand does; a press without a move before it would hit nothing.
    x, y = sub["x"] + sub["w"] - 14, sub["y"] + 12
    # A click can be lost on a loaded machine: given again while the window stays.
    for attempt in range(3):
        s.move_to(x - 60, y + 60)
        s.click(x, y)
        try:
            return s.wait_for(lambda d: not sub_window(d, frame_class) and d, f"the {what} window closed",
                              seconds=15)
        except ScreenError:
            if attempt == 2:
                raise


def check_after_close(d, closed, before):
    if dialogs(d):
        fail(f"closing the {closed} window opened {dialogs(d)}", d)
    if not sub_window(d, "CRefListGridFrame"):
        fail(f"closing the {closed} window closed the reference list", d)
    if active_frame(d) != before:
        fail(f"after the {closed} window, {active_frame(d)} came forward, not {before}", d)
    entry = d.menu("Tools", cmd=SEARCH)
    button = next((b for b in d.toolbar_buttons() if b["cmd"] == SEARCH), None)
    if not entry or not entry["enabled"] or not button or not button["enabled"]:
        fail(f"after closing the {closed} window, Search is disabled: {entry} {button}", d)


def main():
    passed = 0
    with Screen("window_close") as s:
        s.run([VELLICOR])
        d = s.wait_for(lambda d: active_frame(d) == "CRefListGridFrame" and d, "the reference list")

        # The search window: F4, its close box, F4 brings it back.
        d = bring_forward(s, lambda: s.key("F4"), "CRetrieveFrame", "the search window by F4")
        d = close_box(s, d, "CRetrieveFrame", "search")
        check_after_close(d, "search", "CRefListGridFrame")
        d = bring_forward(s, lambda: s.key("F4"), "CRetrieveFrame", "the search window again by F4")
        passed += 1

        # Closed again, Tools > Search References brings it back.
        d = close_box(s, d, "CRetrieveFrame", "search")
        check_after_close(d, "search", "CRefListGridFrame")

        def tools_search():
            s.key("alt+t")
            m = s.wait_for(lambda d: d.one(kind="action", menu="(popup)", cmd=SEARCH), "the Tools menu")
            if "x" in m:
                s.click_on(m)
            else:
                s.key("Escape")
                fail(f"the Tools menu's entry has no place on screen: {m}")
        d = bring_forward(s, tools_search, "CRetrieveFrame", "the search window by Tools > Search References")
        passed += 1

        # The term manager's close box closes only it: no Close Database dialog, the
        # database stays open and the search window used before comes forward.
        d = bring_forward(s, lambda: s.key("F5"), "CBrowserFrame", "the term manager by F5")
        d = close_box(s, d, "CBrowserFrame", "term manager")
        check_after_close(d, "term manager", "CRetrieveFrame")
        if not d.menu("File", cmd=57602)["enabled"]:
            fail("after the term manager, no database is open", d)
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
