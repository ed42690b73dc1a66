"""The editor's Link To... as a person uses it: in a user-defined field of a reference
opened in its own window, Edit / Link To... asks for a file ("Insert File"); the chosen
file's link stands in the field, and it is there again after Save and a fresh opening of
the reference."""

import os
import re
import sys

from screen import Screen, ScreenError, active_frame, fail, sub_window

VELLICOR = os.environ["VL_VELLICOR"]
ROW_HEIGHT = 20
LINK_TO, SAVE = 40155, 57603
USER_FIELD = 18  # "User Def 1"
USER_ROW = 18    # its row in the generic type


def current(s):
    """The editor grid's current field and its text (the layer's tree), or None."""
    m = re.search(r"CRefEditGrid\b[^\n]*? current=(\d+):([^\n]*)", s.layer_dump())
    return (int(m.group(1)), m.group(2).strip()) if m else None


def open_editor(s):
    """The first reference in an editor window of its own, by a double click on its row."""
    d = s.wait_for(lambda d: d.one(kind="item", text="Title", visible=True) and d, "the list's columns")
    head = d.one(kind="item", text="Title", visible=True)
    x, y = head["x"] + 40, head["y"] + head["h"] + ROW_HEIGHT // 2
    for attempt in range(3):
        s.activate("Vellicor")
        s.move_to(x + 30, y + 60)
        s.move_to(x, y)
        s.click(x, y, repeat=2)
        try:
            return s.wait_for(lambda d: active_frame(d) == "CRefEditFrame" and d, "the editor window", seconds=15)
        except ScreenError:
            if attempt == 2:
                raise


def choose_user_field(s, d):
    view = d.one(kind="widget", visible=True, **{"class": "CRefEditView"})
    if not view:
        fail("no editor view", d)
    for row_height in (ROW_HEIGHT, 19, 21, 18, 22):
        y = view["y"] + (USER_ROW - 1) * row_height + row_height // 2
        s.click(view["x"] + 300, y)
        s.dump()
        if (c := current(s)) and c[0] == USER_FIELD:
            return
    fail(f"the user field could not be chosen (current: {current(s)})", s.dump())


def main():
    passed = 0
    with Screen("editor_link_to") as s:
        s.run([VELLICOR])
        s.wait_for(lambda d: sub_window(d, "CRefListGridFrame") and d, "the reference list")
        target = os.path.join(s.home, "paper.pdf")
        with open(target, "w") as f:
            f.write("%PDF-1.4\n")
        d = open_editor(s)
        choose_user_field(s, d)
        d = s.dump()
        entry = d.menu("Edit", cmd=LINK_TO)
        if not entry or not entry["enabled"]:
            fail("Edit / Link To... is missing or grey in a user field", d)
        s.key("alt+e")
        item = s.wait_for(lambda d: (a := d.one(kind="action", menu="(popup)", cmd=LINK_TO)) and "x" in a and a,
                          "the Edit menu")
        s.click_on(item)
        s.wait_for(lambda d: d.window("Insert File"), "the Insert File dialog")
        s.activate("Insert File")
        s.type(target)
        s.key("Return")
        link = "file://" + target
        s.wait_for(lambda d: not d.window("Insert File") and (c := current(s)) and c[1] == link and d,
                   "the link in the field")
        s.shot(os.path.join(s.dir, "link.png"))
        s.key("ctrl+s")
        s.wait_for(lambda d: (b := next((b for b in d.toolbar_buttons() if b["cmd"] == SAVE), None))
                   and not b["enabled"], "the reference saved")
        # Closed by the close button at the right of its title.
        sub = sub_window(s.dump(), "CRefEditFrame")
        s.click(sub["x"] + sub["w"] - 14, sub["y"] + 10)
        s.wait_for(lambda d: not sub_window(d, "CRefEditFrame") and d, "the editor closed")
        d = open_editor(s)
        choose_user_field(s, d)
        if current(s)[1] != link:
            fail(f"after Save the field holds {current(s)[1]!r}", s.dump())
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
