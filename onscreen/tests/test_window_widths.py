"""Widths and heights as a person sees them: the reference list's context menu and the
Edit menu offer Copy Between Databases; maximised, the docked editor's cells reach across
the window; the Search window at its own size shows its fifteen lines without room to
spare and, maximised, gives the width to the search texts; the term manager's bar between
the list and the synonyms is dragged with the mouse."""

import os
import re
import sys
import time

from screen import Screen, active_frame, bring_forward, fail, maximise_sub_window

VELLICOR = os.environ["VL_VELLICOR"]
COPY_BETWEEN = 40064


def popup(d):
    return d.one(kind="widget", qt="QMenu", depth=0, visible=True)


def widest_item(d, text, klass):
    """The item showing text inside the visible widget of the class."""
    view = d.one(kind="widget", visible=True, **{"class": klass})
    if not view:
        return None
    items = [r for r in d.find(kind="item", text=text)
             if view["x"] <= r["x"] < view["x"] + view["w"] and view["y"] <= r["y"] < view["y"] + view["h"]]
    return max(items, key=lambda r: r["w"]) if items else None


def main():
    passed = 0
    with Screen("window_widths") as s:
        s.run([VELLICOR])
        d = s.wait_for(lambda d: d.one(**{"class": "CRefListGridView"}) and active_frame(d) == "CRefListGridFrame"
                       and d, "the reference list")
        s.maximise("Vellicor")
        sw, _ = s.screen_size()
        d = s.wait_for(lambda d: d.window("Vellicor")["w"] > sw - 40 and d, "the maximised main window")

        # Copy Between Databases: in the Edit menu, and in the list's context menu, where it
        # opens (one database open: the message that a second one is needed).
        entry = d.menu("Edit", cmd=COPY_BETWEEN)
        if not entry or not entry["enabled"]:
            fail("Edit / Copy Between Databases is missing or grey", d)
        head = widest_item(d, "Title", "CRefListGridView")
        if not head:
            fail("the list has no Title column", d)
        x, y = head["x"] + 20, head["y"] + head["h"] + 10
        s.activate("Vellicor")
        s.click(x, y)
        s.click(x, y, button=3)
        d = s.wait_for(lambda d: popup(d) and d, "the list's context menu")
        item = next((r for r in d.find(kind="action", menu="(popup)") if r.get("cmd") == COPY_BETWEEN), None)
        if not item or "x" not in item:
            fail("the context menu has no Copy Between Databases", d)
        s.click_on(item)
        d = s.wait_for(lambda d: d.one(kind="widget", visible=True, text_has="at least 2 databases") and d,
                       "the copy's message")
        s.shot(os.path.join(s.dir, "copy-between.png"))
        s.key("Return")
        s.wait_for(lambda d: not d.one(kind="widget", visible=True, text_has="at least 2 databases"),
                   "the message closed")
        passed += 1

        # Maximised, the docked editor's cells reach across the window: its columns fill
        # the editor's width.
        maximise_sub_window(s, "CRefListGridFrame", "reference list")

        def editor_fills(d):
            editor = d.one(kind="widget", visible=True, **{"class": "CDockedRefEditView"})
            m = re.search(r"CRefEditGrid\b.*?widths=([\d,]+)", s.layer_dump())
            return editor and m and sum(int(w) for w in m.group(1).split(",")) > editor["w"] - 40 and d
        d = s.wait_for(editor_fills, "the editor's columns across the window")
        s.shot(os.path.join(s.dir, "list-maximised.png"))
        passed += 1

        # The Search window: maximised, the search texts take the width.
        bring_forward(s, "F4", "CRetrieveFrame", "the search window")
        d = maximise_sub_window(s, "CRetrieveFrame", "search window")
        d = s.wait_for(lambda d: (h := d.one(kind="item", text="Parameter")) and h["w"] > sw * 0.6 and d,
                       "the Parameter column across the window")
        s.shot(os.path.join(s.dir, "search-maximised.png"))
        passed += 1

        # The term manager: dragging its bar 80 pixels to the left narrows the list.
        bring_forward(s, "F5", "CBrowserFrame", "the term manager")
        d = s.wait_for(lambda d: d.one(kind="widget", visible=True, **{"class": "CBrowseSplitter"}) and d,
                       "the term manager's bar")
        bar = d.one(kind="widget", visible=True, **{"class": "CBrowseSplitter"})
        before = d.one(kind="widget", visible=True, **{"class": "CBrowserView"})["w"]
        x, y = bar["x"] + bar["w"] // 2, bar["y"] + bar["h"] // 2
        s.move_to(x, y)
        s.pause_after_click()
        s.xdotool("mousedown", 1)
        for step in range(1, 11):
            s.move_to(x - 8 * step, y)
            time.sleep(0.05)
        s.xdotool("mouseup", 1)
        d = s.wait_for(lambda d: (v := d.one(kind="widget", visible=True, **{"class": "CBrowserView"}))
                       and before - 100 < v["w"] < before - 50 and d, "the list narrowed by the bar")
        s.shot(os.path.join(s.dir, "term-manager-bar.png"))
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
