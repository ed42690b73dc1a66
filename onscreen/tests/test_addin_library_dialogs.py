"""The export library choice and the field-code warnings as a person meets them. The export
dialog, titled by its mode, lists the open libraries by name; the new-library choice greys
the list and asks for a file, and cancelling that keeps the dialog open; choosing an open
library and OK hands back its full path. The unsaved-document warning answers Continue with
7; the master-document warning's default button is Cancel."""

import sys

from screen import build_program, check, contains, run_steps, skip_unless_built

PREVIEW = build_program("addin", "dialogs", "dialogs_preview")


def button(d, text):
    return d.one(kind="widget", qt="QPushButton", text=text)


def export_dialog(s):
    title = "Export Word 2007 Citations"
    prog = s.run([PREVIEW, "export", "2"])
    d = s.wait_for(lambda d: d.window(title) and (c := d.one(kind="widget", qt="QComboBox")) and c["visible"] and d,
                   "the export dialog", prog=prog)
    top = d.window(title)
    check(d.one(kind="widget", text="Export into:"), "the group retitled", d)
    combo = d.one(kind="widget", qt="QComboBox")
    check(combo and combo["text"] == "Archive", f"the first library by name: {combo}", d)
    for text, picture in (("An existing Quiverly library:", 129), ("A new Quiverly library", 130)):
        radio = d.one(kind="widget", qt="QRadioButton", text=text)
        check(radio and radio["fits"] and contains(top, radio), f"the choice {text!r}", d)
        # Each choice has its picture beside it, left of its text.
        icon = d.one(kind="widget", id=picture)
        check(icon and icon["visible"] and icon["w"] > 0 and contains(top, icon) and icon["x"] + icon["w"] <= radio["x"],
              f"the picture of {text!r}: {icon}", d)

    # The new choice greys the list; OK asks for the file; cancelling keeps the dialog.
    s.activate(title, prog)
    # A loaded machine may lose a click given while the dialog is still being raised.
    s.click_until(lambda d: d.one(kind="widget", qt="QRadioButton", text="A new Quiverly library"),
                  lambda: not s.dump(prog).one(kind="widget", qt="QComboBox")["enabled"], "the list greyed", prog=prog)
    d = s.wait_for(lambda d: not d.one(kind="widget", qt="QComboBox")["enabled"] and d, "the list greyed", prog=prog)
    check(not button(d, "Browse...")["enabled"] and button(d, "OK")["enabled"], "Browse greyed, OK on", d)
    s.click_on(button(d, "OK"))
    s.wait_for(lambda d: d.window("New Reference Library") and d, "the new-library chooser", prog=prog)
    s.activate("New Reference Library", prog)
    s.key("Escape")
    d = s.wait_for(lambda d: not d.window("New Reference Library") and d.window(title) and d,
                   "the export dialog still open", prog=prog)
    check(prog.proc.poll() is None, "the dialog stayed open")

    # Back to an open library: the second by name, then OK.
    s.activate(title, prog)
    s.click_until(lambda d: d.one(kind="widget", qt="QRadioButton", text="An existing Quiverly library:"),
                  lambda: s.dump(prog).one(kind="widget", qt="QComboBox")["enabled"], "the list on again", prog=prog)
    d = s.wait_for(lambda d: d.one(kind="widget", qt="QComboBox")["enabled"] and d, "the list on again", prog=prog)
    s.click_on(d.one(kind="widget", qt="QComboBox"))
    s.key("Down", "Return")
    d = s.wait_for(lambda d: d.one(kind="widget", qt="QComboBox")["text"] == "Thesis" and d, "Thesis chosen",
                   prog=prog)
    s.activate(title, prog)
    s.click_on(button(d, "OK"))
    out = s.ended(prog, 30, "the export dialog to close after OK")
    check(out.strip() == "ok 2 /home/user/Thesis.qvl", f"the answer: {out!r}")


def warnings(s):
    prog = s.run([PREVIEW, "unsaved"])
    d = s.wait_for(lambda d: button(d, "Continue") and button(d, "Yes") and d, "the unsaved warning", prog=prog)
    text = d.one(kind="widget", text_has="Remove Field Codes command")
    check(text and text["fits"], "the warning's text readable", d)
    s.click_until(lambda d: button(d, "Continue"), lambda: prog.proc.poll() is not None, "the warning to close",
                  prog=prog, seconds=15)
    check(s.log(prog).strip() == "7", f"Continue answers 7: {s.log(prog)!r}")

    prog = s.run([PREVIEW, "master"])
    d = s.wait_for(lambda d: button(d, "Continue") and button(d, "Cancel") and d, "the master warning", prog=prog)
    caption = next(r for r in d if r["kind"] == "widget" and r["depth"] == 0 and r["visible"])["text"]
    check(caption, "the warning captioned with the product's name", d)
    s.activate(caption, prog)
    s.key("Return")
    out = s.ended(prog, 30, "the master warning to close on Enter")
    check(out.strip() == "2", f"Enter is Cancel: {out!r}")


def main():
    skip_unless_built(PREVIEW)
    return run_steps("addin_library_dialogs", (export_dialog, warnings))


if __name__ == "__main__":
    sys.exit(main())
