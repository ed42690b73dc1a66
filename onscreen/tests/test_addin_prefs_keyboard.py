"""The preference sheet's Keyboard page as a person meets it: the add-in's commands listed
with their descriptions; the new shortcut field takes the keys pressed (Ctrl+Alt+C shown by
name, Backspace clearing it, a plain letter becoming Alt plus the letter); Ctrl+Shift+F
pressed for Edit Citation(s) shows which command holds it now (Format Bibliography), and
Assign moves it from that command to this one. Tab goes from the field to the page's buttons.
The sheet has no Apply button."""

import sys

from screen import build_program, check, contains, run_preview

PREVIEW = build_program("addin", "dialogs", "dialogs_preview")
TITLE = "Penroost Preferences"


def main():
    return run_preview("addin_prefs_keyboard", PREVIEW, "prefs", TITLE,
                       lambda d: d.one(kind="item", of="tab", text="Keyboard"), "the sheet", steps)


def steps(s, prog, d, top):
    check(not d.one(kind="widget", qt="QPushButton", text="Apply", visible=True), "no Apply button", d)
    for tab in ("General", "Temporary Citations", "Keyboard", "Application"):
        check(d.one(kind="item", text=tab), f"the tab {tab!r}", d)
    s.activate(TITLE, prog)
    s.click_until(lambda d: d.one(kind="item", of="tab", text="Keyboard"),
                  lambda: s.dump(prog).one(kind="widget", qt="QLabel", text_has="Finds references"),
                  "the Keyboard page on its first command", prog=prog)
    d = s.dump(prog)
    commands = d.one(kind="widget", id=5025)
    # The third row (rows of 14 pixels below a small margin): Edit Citation(s).
    s.click(commands["x"] + 20, commands["y"] + 36)
    d = s.wait_for(lambda d: d.one(kind="widget", qt="QLabel", text_has="Edits the citations") and d,
                   "the command's description", prog=prog)
    edits = [w for w in d.find(kind="widget", qt="QLineEdit") if w["enabled"] and contains(top, w)]
    check(edits, "the new shortcut field", d)
    field = edits[0]
    # Tab leaves the field for the page's next control (its buttons), not the sheet's tabs;
    # Shift+Tab comes back to the field.
    s.click_on(field)
    s.key("Tab")
    d = s.wait_for(lambda d: d.one(kind="widget", focus=True) and d, "the focus after Tab", prog=prog)
    focused = d.one(kind="widget", focus=True)
    check(focused["qt"] == "QPushButton" and focused["text"] in ("Assign", "Remove", "Reset All"),
          f"Tab from the shortcut field went to {focused['qt']} {focused.get('text')!r}", d)
    s.key("shift+Tab")
    s.wait_for(lambda d: (d.one(kind="widget", focus=True) or {}).get("x") == field["x"] and d,
               "Shift+Tab back in the shortcut field", prog=prog)
    s.click_on(field)
    shows = lambda text: lambda d: d.one(kind="widget", qt="QLineEdit", text=text, enabled=True) and d
    s.key("ctrl+alt+c")
    s.wait_for(shows("Ctrl+Alt+C"), "the pressed combination by name", prog=prog)
    s.key("BackSpace")
    s.wait_for(lambda d: not d.one(kind="widget", qt="QLineEdit", text="Ctrl+Alt+C") and d,
               "the field cleared", prog=prog)
    s.key("k")
    s.wait_for(shows("Alt+K"), "a plain letter taken as Alt plus the letter", prog=prog)
    s.key("alt+a")  # the field's, not the Assign button's mnemonic
    s.wait_for(shows("Alt+A"), "Alt+A in the field", prog=prog)
    s.key("ctrl+shift+f")
    s.wait_for(shows("Ctrl+Shift+F"), "Ctrl+Shift+F in the field", prog=prog)
    d = s.wait_for(lambda d: d.one(kind="widget", qt="QLabel", text="Format Bibliography") and d,
                   "the command that holds the shortcut", prog=prog)
    s.click_on(d.one(kind="widget", qt="QPushButton", text="Assign"))
    d = s.wait_for(lambda d: d.one(kind="widget", qt="QLineEdit", text="Ctrl+Shift+F", enabled=False) and d,
                   "the current shortcut", prog=prog)
    s.click_on(d.one(kind="widget", qt="QPushButton", text="OK"))
    out = s.ended(prog, 30, "the sheet to close")
    check("VLEdit=Ctrl+Shift+F" in out and "VLFormat=\n" in out and "VLFind=Alt+1" in out,
          f"the shortcuts handed back: {out!r}")


if __name__ == "__main__":
    sys.exit(main())
