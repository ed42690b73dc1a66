"""Each main window, maximised and resized as a person does it: its main view fills
the window, and nothing is cut off or overlaps its neighbour."""

import os
import shutil
import sys

from screen import Screen, ScreenError, contains, fail, maximise_sub_window, sub_window

VELLICOR = os.environ["VL_VELLICOR"]
OSTREL = os.environ.get("VL_OSTREL")
SOURCE = os.environ["VL_SOURCE_DIR"]

# The windows of the main program: how a person opens it, its frame's class, and the
# class of the view that must fill it.
WINDOWS = [
    ("Reference List", None, "CRefListGridFrame", "CSplitterWnd", False),
    ("Search", "F4", "CRetrieveFrame", "CRetrieveView", True),
    ("Term Manager", "F5", "CBrowserFrame", None, True),
]


def descendants(d, row):
    """The rows after row that lie deeper in the tree, up to its next sibling."""
    rows = d.rows
    i = next(k for k, r in enumerate(rows) if r is row)
    out = []
    for r in rows[i + 1:]:
        if r["depth"] <= row["depth"] and r["kind"] == "widget":
            break
        out.append(r)
    return out


def check_fills(d, name, frame_class, view_class):
    sub = sub_window(d, frame_class)
    if not sub:
        fail(f"{name}: its window is not shown", d)
    inner = [r for r in descendants(d, sub) if r["kind"] == "widget" and r["visible"]]
    client = [r for r in inner if r["qt"] in ("QMainWindow",)]
    area = client[0] if client else sub
    views = [r for r in inner if r.get("class") and r["class"] not in ("CStatusBar", "CToolBar")
             and (view_class is None or r["class"] == view_class)]
    if not views:
        fail(f"{name}: no view {view_class or ''} inside", d)
    view = max(views, key=lambda r: r["w"] * r["h"])
    # Side by side panes (the term manager's list and synonyms) fill it together.
    right_gap = area["x"] + area["w"] - max(r["x"] + r["w"] for r in views)
    status = [r for r in inner if r.get("class") == "CStatusBar"]
    floor = min([r["y"] for r in status] + [area["y"] + area["h"]])
    bottom_gap = floor - max(r["y"] + r["h"] for r in views)
    if right_gap > 12 or bottom_gap > 12:
        fail(f"{name}: its view {view.get('class')} is {view['w']}x{view['h']} in a window of "
             f"{area['w']}x{area['h']} (gaps: right {right_gap}, bottom {bottom_gap})", d)
    # Nothing inside is cut off.
    cut = [r for r in inner if not r.get("fits", True)]
    if cut:
        fail(f"{name}: texts cut off: " + ", ".join(f'{r["qt"]} "{r["text"]}" {r["w"]}x{r["h"]}' for r in cut))
    return view


def wait_fills(s, name, frame_class, view_class, ready=lambda d: True, min_view_w=0):
    """Waits until the window's view fills it (and is at least min_view_w wide) once ready(d)
    holds: a window takes its new size before its layout has moved its view. On timeout it
    fails with what the last dump shows."""
    def cond(d):
        if not ready(d):
            return None
        try:
            view = check_fills(d, name, frame_class, view_class)
        except ScreenError:
            return None
        return view if view["w"] >= min_view_w else None
    try:
        return s.wait_for(cond, f"{name} filled")
    except ScreenError:
        if not ready(s.last):
            raise
        view = check_fills(s.last, name, frame_class, view_class)
        fail(f"{name}: its view is only {view['w']} wide", s.last)


def open_window(s, key, name, frame_class):
    """Brings the window forward by its key, pressed again when a loaded machine
    lost it."""
    def active(d):
        sub = sub_window(d, frame_class)
        return sub and sub.get("active") and d
    for attempt in range(3):
        if key:
            s.activate("Vellicor")
            s.key(key)
        try:
            return s.wait_for(active, f"the {name} window", seconds=15 if key else 60)
        except ScreenError:
            if attempt == 2 or not key:
                raise


def main():
    passed = 0
    with Screen("windows_fill") as s:
        s.run([VELLICOR])
        s.wait_for(lambda d: sub_window(d, "CRefListGridFrame"), "the reference list")
        s.maximise("Vellicor")
        sw, sh = s.screen_size()
        s.wait_for(lambda d: d.window("Vellicor")["w"] > sw - 40, "the maximised main window")
        for name, key, frame_class, view_class, has_bar in WINDOWS:
            d = open_window(s, key, name, frame_class)
            # Its own tool bar is shown, with its buttons inside the window.
            if has_bar:
                sub = sub_window(d, frame_class)
                bars = [r for r in descendants(d, sub) if r.get("class") in ("CToolBar", "CRISToolBar")
                        and r["visible"] and r["w"] > 0 and contains(sub, r, 2)]
                if not bars:
                    fail(f"{name}: its tool bar is not shown", d)
            # Its default size first: the view fills what the window has.
            wait_fills(s, name, frame_class, view_class)
            d = maximise_sub_window(s, frame_class, f"{name} window")
            wait_fills(s, name + " (maximised)", frame_class, view_class, min_view_w=(sw - 120) / 2)
            passed += 1
        # The main window made smaller: the maximised window and its view follow.
        s.restore("Vellicor")
        s.resize("Vellicor", 1100, 750)
        name, _, frame_class, view_class, _ = WINDOWS[-1]
        wait_fills(s, name + " (main window resized)", frame_class, view_class,
                   ready=lambda d: (w := d.window("Vellicor")) and w["w"] <= 1110)
        passed += 1

    if OSTREL:
        with Screen("ostrel_fill") as s:
            cap = os.path.join(s.dir, "Medline.cap")
            shutil.copy(os.path.join(SOURCE, "content", "Import", "Medline.cap"), cap)
            s.run([OSTREL, cap])
            d = s.wait_for(lambda d: d.one(kind="widget", qt="QMdiSubWindow", visible=True) and d, "ostrel's window")
            frame_class = d.one(kind="widget", qt="QMdiSubWindow", visible=True).get("class")
            top = [r for r in d if r["depth"] == 0 and r["visible"] and r["kind"] == "widget"
                   and r["qt"] == "QMainWindow"][0]
            s.maximise(top["text"][:12])
            sw, sh = s.screen_size()
            wait_fills(s, "ostrel", frame_class, None,
                       ready=lambda d: any(r["depth"] == 0 and r["qt"] == "QMainWindow" and r["w"] > sw - 40
                                           for r in d))
            maximise_sub_window(s, frame_class, "ostrel's filter window")

            def grid_grown(d):
                grids = [r for r in d if r["visible"] and r["qt"] == "QTableView"]
                return grids and max(g["w"] for g in grids) >= sw * 0.6
            try:
                s.wait_for(grid_grown, "ostrel's grid grown")
            except ScreenError:
                fail("ostrel: maximised, its grid does not grow", s.last)
            wait_fills(s, "ostrel", frame_class, None)
            passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
