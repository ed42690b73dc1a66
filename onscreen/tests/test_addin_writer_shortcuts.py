"""Penroost's keyboard shortcuts in Writer: the extension installed into an office of the
test's own, its Preferences sent as the Penroost menu sends them, and on the sheet's Keyboard
page the shortcuts pressed in the new shortcut field named by what Writer's own shortcut
configuration runs for them: Alt+4, which the extension binds, the add-in's Unformat
Citations; Ctrl+B Writer's own Bold. A shortcut moved on the page and the sheet confirmed
moves in Writer's configuration: the old key runs nothing there any more, and the new
one names the command. (The office installed here has no window of its own to
draw; the add-in's dialogs are its own.)"""

import os
import sys

from screen import Screen, adopt_child, all_passed, check, contains, end_if_running
from writer_office import CITED_DOC, click_until_ended, run_with_office, send_to_dialog, start_office_on_copy


def main():
    return run_with_office(run, "penroost-oxt-")


def run(office_dir):
    with Screen("addin_writer_shortcuts") as s:
        port, launcher = start_office_on_copy(s, office_dir, CITED_DOC, "Coastal.docx")
        send = None

        def open_keyboard_page():
            """The Preferences command sent as the menu sends it; its sheet on the Keyboard page."""
            nonlocal send
            send = send_to_dialog(s, port, "vnd.vellicor.penroost:VLPreferences")
            office = adopt_child(s, launcher, "soffice.bin", seconds=60)
            s.wait_for(lambda d: d.one(kind="item", of="tab", text="Keyboard") and d,
                       "the preference sheet", prog=office, seconds=60)
            s.click_until(lambda d: d.one(kind="item", of="tab", text="Keyboard"),
                          lambda: s.dump(office).one(kind="widget", id=5025),
                          "the Keyboard page", prog=office)
            d = s.dump(office)
            top = d.top()
            edits = [w for w in d.find(kind="widget", qt="QLineEdit") if w["enabled"] and contains(top, w)]
            check(edits, "the new shortcut field", d)
            return office, top, edits[0]

        def press(office, field, keys, shown):
            s.click_on(field)
            s.key(keys)
            return s.wait_for(lambda d: d.one(kind="widget", qt="QLineEdit", text=shown, enabled=True) and d,
                              f"{shown} in the field", prog=office)

        def close(office, button):
            d = s.dump(office)
            row = d.inside(d.top()).one(kind="widget", qt="QPushButton", text=button)
            check(row is not None and row["visible"], f"the sheet's {button} button", d)
            click_until_ended(s, send, row, f"the sheet's {button}")

        try:
            office, top, field = open_keyboard_page()
            for keys, shown, assigned in [("alt+4", "Alt+4", "Unformat Citations"), ("ctrl+b", "Ctrl+B", "Bold")]:
                press(office, field, keys, shown)
                s.wait_for(lambda d: d.one(kind="widget", id=5084, text=assigned) and d,
                           f"{shown} currently assigned to {assigned!r}", prog=office, seconds=30)
                if os.environ.get("ONSCREEN_SHOTS"):  # kept for a person to look at
                    s.shot(os.path.join(os.environ["ONSCREEN_SHOTS"], f"assigned-{shown}.png"))

            # Unformat Citations moved from Alt+4 to Alt+K: after OK, Writer's configuration
            # runs it for Alt+K, and Alt+4 runs nothing any more.
            commands = s.dump(office).one(kind="widget", id=5025)
            s.click(commands["x"] + 20, commands["y"] + 8 + 14 * 9)  # the tenth row
            s.wait_for(lambda d: d.one(kind="widget", id=5075, text_has="Reverts each selected citation") and d,
                       "Unformat Citations selected", prog=office)
            press(office, field, "alt+k", "Alt+K")
            d = s.dump(office)
            s.click_on(d.one(kind="widget", qt="QPushButton", text="Assign"))
            s.wait_for(lambda d: d.one(kind="widget", id=5074, text="Alt+K") and d, "Alt+K assigned", prog=office)
            close(office, "OK")
            check(send.returncode == 0, f"penroost-writer-send ended with {send.returncode}")

            office, top, field = open_keyboard_page()
            d = press(office, field, "alt+4", "Alt+4")
            label = d.one(kind="widget", id=5084)
            check(label is not None and not label.get("text"), f"Alt+4 still runs {label and label.get('text')!r}", d)
            press(office, field, "alt+k", "Alt+K")
            s.wait_for(lambda d: d.one(kind="widget", id=5084, text="Unformat Citations") and d,
                       "Alt+K currently assigned to Unformat Citations", prog=office, seconds=30)
            if os.environ.get("ONSCREEN_SHOTS"):
                s.shot(os.path.join(os.environ["ONSCREEN_SHOTS"], "moved-Alt+K.png"))
            close(office, "Cancel")
        finally:
            end_if_running(send)
    return all_passed()


if __name__ == "__main__":
    sys.exit(main())
