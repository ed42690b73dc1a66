"""The Reference Edit page of the Options as a person uses it: the term state "New to
Database" shows its own marking (no attribute, blue), underlined it is stored for the
reference editor's keyed cells when OK closes the sheet."""

import os
import sys

from screen import Screen, ScreenError, fail, start_at_list

STATE, COLOUR = 1060, 1061


def stored(s, name):
    path = os.path.join(s.home, "config", "Vellicor", "user.settings")
    try:
        with open(path, errors="replace") as f:
            for line in f:
                if line.startswith(f'"{name}"='):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return None


def main():
    passed = 0
    with Screen("term_highlighting") as s:
        start_at_list(s)
        for attempt in range(3):
            s.activate("Vellicor")
            s.key("F11")
            try:
                d = s.wait_for(lambda d: d.window("Options") and d, "the Options sheet", seconds=15)
                break
            except ScreenError:
                if attempt == 2:
                    raise
        sheet = d.inside(d.window("Options"))
        s.click_on(sheet.one(kind="item", text="Reference Edit"))
        d = s.wait_for(lambda d: (o := d.window("Options")) and d.inside(o).one(kind="widget", id=STATE, visible=True)
                       and d, "the Reference Edit page")
        page = d.inside(d.window("Options"))
        if page.one(kind="widget", id=STATE)["text"] != "Active" or \
                page.one(kind="widget", id=COLOUR)["text"] != "Automatic":
            fail("the page does not start on the Active state in the automatic colour", d)

        # New to Database: no attribute and blue; underlined, then OK.
        s.click_on(page.one(kind="widget", id=STATE))
        s.wait_for(lambda d: d.one(kind="widget", depth=0, visible=True, qt="QComboBoxPrivateContainer")
                   or d.one(kind="item", text="New to Database", visible=True), "the state list")
        s.key("Down", "Return")
        d = s.wait_for(lambda d: (o := d.window("Options")) and
                       d.inside(o).one(kind="widget", id=STATE, text="New to Database") and
                       d.inside(o).one(kind="widget", id=COLOUR, text="Blue") and d,
                       "the state new to the database in blue")
        s.shot(os.path.join(s.dir, "new-state.png"))
        page = d.inside(d.window("Options"))
        s.click_on(page.one(kind="widget", qt="QRadioButton", text="Underline"))
        s.click_on(page.one(kind="widget", qt="QPushButton", text="OK"))
        s.wait_for(lambda d: not d.window("Options") and stored(s, "Simp New State"), "the sheet closed")
        if stored(s, "Simp New State") != 'str:"1073741831,4,16711680"':
            fail(f"the new state is stored as {stored(s, 'Simp New State')}")
        if stored(s, "Simp Active State") != 'str:"1073741831,1073741825,0"':
            fail(f"the active state is stored as {stored(s, 'Simp Active State')}")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
