"""The state of the commands as windows open and close: with the reference list in
front, opening the editor window and closing it by its close box leave every tool bar
button and the File menu's entries as they were, and the
editor's own state is right while it is open (Save grey until something is typed, New
offered). Closing the list by its close box closes the database and its windows,
opens no dialog, and leaves opening or making a database offered, importing not."""

import os
import sys

from screen import Screen, ScreenError, active_frame, close_box, fail

VELLICOR = os.environ["VL_VELLICOR"]
SAVE, NEW_REFERENCE, SEARCH, LIST = 57603, 40016, 1143, 1141


def state(d):
    """Every tool bar button's and File menu entry's enabled state, by command."""
    out = {("button", b["cmd"]): b["enabled"] for b in d.toolbar_buttons() if b["visible"]}
    for r in d.find(kind="action", menu="File"):
        if r["cmd"]:
            out[("File", r["cmd"])] = r["enabled"]
    return out


def differences(want, got):
    return {k: (want.get(k), got.get(k)) for k in set(want) | set(got) if want.get(k) != got.get(k)}


def dialogs(d):
    return [r["text"] for r in d if r["kind"] == "widget" and r["depth"] == 0 and r["visible"]
            and r["qt"] not in ("QMainWindow", "QMenu")]


def press_until(s, press, cond, what):
    """Gives a key or click again when a loaded machine lost the first one."""
    for attempt in range(3):
        s.activate("Vellicor")
        press()
        try:
            return s.wait_for(cond, what, seconds=15)
        except ScreenError:
            if attempt == 2:
                raise


def same_state(s, want, what):
    """Waits until the command state is the wanted one; reports what differs."""
    try:
        return s.wait_for(lambda d: not differences(want, state(d)) and d, what, seconds=15)
    except ScreenError:
        fail(f"{what}: (wanted, shown) {differences(want, state(s.last))}", s.last)


def button(d, cmd):
    return next(b for b in d.toolbar_buttons() if b["cmd"] == cmd)


def main():
    passed = 0
    with Screen("command_state") as s:
        s.run([VELLICOR])
        d = s.wait_for(lambda d: active_frame(d) == "CRefListGridFrame" and d.window("Vellicor")["y"] >= 20
                       and "Database: Gen" in s.layer_dump() and d, "the reference list")
        with_list = state(d)
        if not with_list.get(("button", NEW_REFERENCE)) or with_list.get(("button", SAVE)):
            fail(f"with the list in front: New {with_list.get(('button', NEW_REFERENCE))}, "
                 f"Save {with_list.get(('button', SAVE))}", d)

        # The editor window: its own rules while it is in front.
        new = button(d, NEW_REFERENCE)
        d = press_until(s, lambda: (s.hover(new), s.click_on(new)),
                        lambda d: active_frame(d) == "CRefEditFrame" and d, "the editor window")
        d = s.wait_for(lambda d: (b := button(d, NEW_REFERENCE)) and b["enabled"] and d, "New offered in the editor")
        if button(d, SAVE)["enabled"]:
            fail("Save is offered in a new reference before anything is typed", d)
        if not button(d, SEARCH)["enabled"]:
            fail("Search is grey while the editor is in front", d)
        passed += 1

        d = close_box(s, "CRefEditFrame")
        s.wait_for(lambda d: active_frame(d) == "CRefListGridFrame", "the list in front after the editor")
        d = same_state(s, with_list, "the command state after the editor closed")
        if dialogs(d):
            fail(f"closing the editor opened {dialogs(d)}", d)
        passed += 1

        # The list window: its close box closes the database with it (the list is the
        # database's window); opening or making one stays offered, importing does not.
        d = close_box(s, "CRefListGridFrame")
        d = s.wait_for(lambda d: not d.find(kind="widget", qt="QMdiSubWindow", visible=True) and d,
                       "every window of the database closed")
        if dialogs(d):
            fail(f"closing the list opened {dialogs(d)}", d)
        without = state(d)
        offered = sorted(k[1] for k, on in without.items() if on and k[0] == "button")
        if 57600 not in offered or 57601 not in offered or 57603 in offered:
            fail(f"with no database open, the buttons offered are {offered}", d)
        entry = d.menu("File", cmd=57601)
        if not entry or not entry["enabled"] or d.menu("File", cmd=40036)["enabled"]:
            fail("with no database open, File offers the wrong entries", d)
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
