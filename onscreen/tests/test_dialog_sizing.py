"""Dialogs as a person needs room in them: Database Properties, a dialog with a list that its
code never sized, can be made larger, up to the screen's size, its list growing and its buttons staying
inside; the Open Output Style chooser shows the selected style's sample beside the files, the import's
filter chooser the selected filter's description; Field and Type Edit shows its buttons beside its grids,
not under them."""

import os
import sys

from screen import Screen, contains, fail

VELLICOR = os.environ["VL_VELLICOR"]


def menu(s, *keys, top="alt+t"):
    s.activate("Vellicor")
    s.key(top)
    s.wait_for(lambda d: d.one(kind="widget", qt="QMenu", depth=0, visible=True), "the menu")
    s.key(*keys)


def overlaps(a, b):
    return (a["x"] < b["x"] + b["w"] and b["x"] < a["x"] + a["w"]
            and a["y"] < b["y"] + b["h"] and b["y"] < a["y"] + a["h"])


def main():
    passed = 0
    with Screen("dialog_sizing") as s:
        s.run([VELLICOR])
        s.wait_for(lambda d: d.one(**{"class": "CRefListGridView"}) and d.window("Vellicor"), "the reference list")

        menu(s, "t")
        title = "Database Properties"
        d = s.wait_for(lambda d: d.window(title) and d, "Database Properties")
        top = d.window(title)
        lst = [r for r in d.inside(top).find(kind="widget", qt="QListWidget") if r["visible"]]
        if not lst:
            fail("no list in Database Properties", d)
        before = lst[0]
        s.resize(title, top["w"] + 300, top["h"] + 200)

        # Each wait is for the laid-out state itself: the dialog takes its new size a moment
        # before its layout has moved the controls.
        def laid_out(d, min_list_w, min_list_h, min_top_w=0, ok_from_x=0):
            t = d.window(title)
            if not t or t["w"] < min_top_w:
                return None
            inner = d.inside(t)
            rows = [r for r in inner.find(kind="widget", qt="QListWidget") if r["visible"]]
            ok = inner.one(kind="widget", qt="QPushButton", text="OK")
            return (rows and ok and rows[0]["w"] >= min_list_w and rows[0]["h"] >= min_list_h
                    and contains(t, ok) and ok["x"] >= ok_from_x and d)

        s.wait_for(lambda d: laid_out(d, before["w"] + 250, before["h"] + 60, ok_from_x=before["x"] + before["w"]),
                   "the list grown with the dialog, OK at the right inside it")
        passed += 1

        # As large as the screen, as maximised (the title bar's button) makes it.
        s.resize(title, 1580, 940)
        s.wait_for(lambda d: laid_out(d, 900, 0, min_top_w=1200),
                   "the maximised dialog using its room: its list wide, OK inside")
        s.key("Escape")
        s.wait_for(lambda d: not d.window(title) and d, "Database Properties closed")
        passed += 1

        menu(s, "b", "o")
        title = "Open Output Style"
        d = s.wait_for(lambda d: d.window(title) and d, "the style chooser")
        pane = d.inside(d.window(title)).one(kind="widget", qt="QTextEdit", visible=True)
        if not pane:
            fail("the style chooser has no preview pane", d)
        s.activate(title)
        s.type("Author-Date.os")
        d = s.wait_for(lambda d: (lambda p: p and p["text"].strip() and d)(
            d.inside(d.window(title)).one(kind="widget", qt="QTextEdit", visible=True)),
            "the sample of the selected style")
        # The first click may only close the name field's completion list.
        s.click_until(lambda d: d.window(title) and d.inside(d.window(title)).one(
                          kind="widget", qt="QPushButton", text="Cancel", visible=True),
                      lambda: not s.dump().window(title), "the chooser closed")
        passed += 1

        # File > Import Text File, the filter's "...": the chooser describes the selected filter.
        menu(s, "t", top="alt+f")
        title = "Import Text File"
        d = s.wait_for(lambda d: d.window(title) and d, "the import dialog")
        dots = sorted((r for r in d.inside(d.window(title)).find(kind="widget", qt="QPushButton", text="...")
                       if r["visible"]), key=lambda r: r["y"])
        if not dots:
            fail("no browse button for the filter", d)
        s.click_on(dots[0])
        chooser = "Select Filter"
        s.wait_for(lambda d: d.window(chooser) and d, "the filter chooser")
        s.activate(chooser)
        s.type("VUZ.cap")
        s.wait_for(lambda d: (lambda p: p and "VUZ Tagged Format" in p["text"] and d)(
            d.inside(d.window(chooser)).one(kind="widget", qt="QTextEdit", visible=True)),
            "the selected filter's description")
        s.click_until(lambda d: d.window(chooser) and d.inside(d.window(chooser)).one(
                          kind="widget", qt="QPushButton", text="Cancel", visible=True),
                      lambda: not s.dump().window(chooser), "the filter chooser closed")
        s.activate(title)
        s.key("Escape")
        s.wait_for(lambda d: not d.window(title) and d, "the import dialog closed")
        passed += 1

        # Tools > Field and Type Edit: its buttons lie beside and below its two grids.
        menu(s, "f")
        title = "Field and Type Edit"
        d = s.wait_for(lambda d: d.window(title) and d, "Field and Type Edit")
        top = d.window(title)
        rows = [r for r in d.inside(top) if r["kind"] == "widget" and r["depth"] == 1 and r["visible"]]
        buttons = [r for r in rows if r["qt"] == "QPushButton"]
        grids = [r for r in rows if r["qt"] not in ("QPushButton", "QLabel", "QComboBox") and r["h"] > 150]
        if len(buttons) < 10 or len(grids) != 2:
            fail("Field and Type Edit lacks its buttons or grids", d)
        for b in buttons:
            if not contains(top, b) or any(overlaps(b, g) for g in grids):
                fail(f'"{b["text"]}" is not to be seen', d)
        s.key("Escape")
        s.wait_for(lambda d: not d.window(title) and d, "Field and Type Edit closed")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
