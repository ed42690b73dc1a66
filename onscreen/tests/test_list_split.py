"""The reference list's split between the docked editor and the tabs, as a person uses it:
the bar between the two panes is dragged with the mouse and both panes follow it, at the
window's default size and maximised; the next start gives the editor the height it was left
with."""

import os
import sys
import time

from screen import Screen, maximise_sub_window, start_at_list, sub_window

BAR = 6  # the bar's height between the panes
FRAME = "CRefListGridFrame"


def panes(d):
    """The docked editor's pane and the tab window of the list window."""
    sub = sub_window(d, FRAME)
    if not sub:
        return None, None
    inside = [r for r in d if r["kind"] == "widget" and r["visible"] and r["x"] >= sub["x"]
              and r["x"] + r["w"] <= sub["x"] + sub["w"] + 2 and r["y"] >= sub["y"]]
    editor = [r for r in inside if r.get("class") == "CDockedRefEditView"]
    tabs = [r for r in inside if r.get("class") == "CRISGXTabWnd"]
    return (editor[0] if editor else None), (tabs[0] if tabs else None)


def split_holds(d, editor_height=None):
    """The editor on top at the height asked for, the bar, then the tabs down to the window's
    bottom part (its status bar), none of them overlapping."""
    editor, tabs = panes(d)
    if not editor or not tabs:
        return None
    if editor_height is not None and abs(editor["h"] - editor_height) > 2:
        return None
    if abs(tabs["y"] - (editor["y"] + editor["h"] + BAR)) > 1:
        return None
    return d


def drag_bar(s, d, by):
    """Drags the bar by `by` pixels down (negative: up) as a hand does, in small steps."""
    editor, _ = panes(d)
    x, y = editor["x"] + editor["w"] // 2, editor["y"] + editor["h"] + BAR // 2
    s.move_to(x, y - 20)
    s.move_to(x, y)
    s.pause_after_click()
    s.xdotool("mousedown", 1)
    for step in range(1, 11):
        s.move_to(x, y + by * step // 10)
        time.sleep(0.03)
    s.xdotool("mouseup", 1)
    return editor["h"] + by


def main():
    passed = 0
    with Screen("list_split") as s:
        start_at_list(s)

        d = s.wait_for(lambda d: split_holds(d), "the editor above the tabs")
        s.shot(os.path.join(s.dir, "default.png"))
        passed += 1

        # Dragged down and then up at the default size: the panes follow the bar.
        want = drag_bar(s, d, 80)
        d = s.wait_for(lambda d: split_holds(d, want), f"the editor {want} px high after the drag")
        want = drag_bar(s, d, -120)
        d = s.wait_for(lambda d: split_holds(d, want), f"the editor {want} px high after the drag up")
        s.shot(os.path.join(s.dir, "dragged.png"))
        passed += 1

        # Maximised: the editor keeps its height, the tabs take the rest, and the bar drags.
        d = maximise_sub_window(s, FRAME, "list window")
        d = s.wait_for(lambda d: split_holds(d, want) and panes(d)[1]["h"] > 300 and d,
                       "the maximised list window's panes")
        want = drag_bar(s, d, 150)
        d = s.wait_for(lambda d: split_holds(d, want), f"the editor {want} px high, maximised")
        s.shot(os.path.join(s.dir, "maximised.png"))
        passed += 1

        # The next start: the editor has the height it was left with.
        main = s.programs[-1]
        s.activate("Vellicor")
        s.key("alt+f")
        s.click_on(s.wait_for(lambda d: d.one(kind="action", menu="(popup)", cmd=57665), "the File menu"))
        s._until(lambda: main.proc.poll() is not None, 60, "the program to end on File > Exit")
        start_at_list(s)
        s.wait_for(lambda d: split_holds(d, want), f"the editor {want} px high after a new start")
        passed += 1
    print(f"{passed} passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
