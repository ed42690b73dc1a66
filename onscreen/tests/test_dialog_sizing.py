"""Dialogs as a person needs room in them: Database Properties, a dialog with a list that its
code never sized, can be made larger, up to the screen's size, its list growing and its buttons staying
inside; the Open Output Style chooser shows the selected style's sample beside the files."""

import os
import sys

from screen import Screen, ScreenError, contains

VELLICOR = os.environ["VL_VELLICOR"]


def fail(what, d=None):
    raise ScreenError(what + ("\n" + d.summary()[:12000] if d else ""))


def menu(s, *keys):
    s.activate("Vellicor")
    s.key("alt+t")
    s.wait_for(lambda d: d.one(kind="widget", qt="QMenu", depth=0, visible=True), "the Tools menu")
    s.key(*keys)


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

        def grown(d):
            t = d.window(title)
            rows = [r for r in d.inside(t).find(kind="widget", qt="QListWidget") if r["visible"]] if t else []
            return rows and rows[0]["w"] >= before["w"] + 250 and rows[0]["h"] >= before["h"] + 60 and d

        d = s.wait_for(grown, "the list grown with the dialog")
        top = d.window(title)
        ok = d.inside(top).one(kind="widget", qt="QPushButton", text="OK")
        if not contains(top, ok) or ok["x"] < before["x"] + before["w"]:
            fail("OK is not at the right inside the larger dialog", d)
        passed += 1

        # As large as the screen, as maximised (the title bar's button) makes it.
        s.resize(title, 1580, 940)
        d = s.wait_for(lambda d: d.window(title) and d.window(title)["w"] > 1200 and d, "the dialog screen-sized")
        top = d.window(title)
        ok = d.inside(top).one(kind="widget", qt="QPushButton", text="OK")
        rows = [r for r in d.inside(top).find(kind="widget", qt="QListWidget") if r["visible"]]
        if not contains(top, ok) or not rows or rows[0]["w"] < 900:
            fail("the maximised dialog does not use its room", d)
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
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
