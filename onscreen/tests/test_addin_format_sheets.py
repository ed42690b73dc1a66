"""Both format-bibliography sheets as a person meets them.

This product's sheet: the shipped styles in the style list; choosing Footnote brings that
style's title and order but keeps the font, and OK hands back the style's path with the
font unchanged.

The sibling products' sheet: choosing the other open document shows its style; Browse opens
the style browser with the styles and their count in its status bar; the last row picked
with the keyboard and OK becomes the style the sheet hands back."""

import sys

from screen import build_program, check, run_steps, skip_unless_built

PREVIEW = build_program("addin", "dialogs", "dialogs_preview")


def choose(s, prog, title, combo_id, key):
    """Moves a drop-down list's choice with a key, as a person does: a click gives it the
    focus (and opens it), Escape closes it, the key moves the choice."""
    d = s.dump(prog)
    s.activate(title, prog)
    s.click_on(d.one(kind="widget", id=combo_id))
    # Each key waits for the state it acts on: a loaded machine opens the list late, and a
    # key given before then goes to the list, not the box.
    s.wait_for(lambda d: d.one(kind="widget", depth=0, visible=True, qt="QComboBoxPrivateContainer"),
               "the drop-down list open", prog=prog)
    s.key("Escape")
    s.wait_for(lambda d: not d.one(kind="widget", depth=0, visible=True, qt="QComboBoxPrivateContainer")
               and d.one(kind="widget", id=combo_id, focus=True), "the list closed, the box focused", prog=prog)
    s.key(key)


def finish(s, prog, title):
    d = s.dump(prog)
    s.activate(title, prog)
    s.click_on([b for b in d.find(kind="widget", qt="QPushButton", text="OK") if b["visible"]][0])
    return s.ended(prog, 10, "the sheet to close")


def this_product(s):
    title = "Format Bibliography"
    prog = s.run([PREVIEW, "vlformat"])
    d = s.wait_for(lambda d: d.window(title) and d.one(kind="widget", id=5049, text="Modern Language Association")
                   and d, "this product's sheet", prog=prog)
    for tab in ("Bibliography", "Fields", "Instant Formatting", "Databases"):
        check(d.one(kind="item", text=tab), f"the tab {tab!r}", d)
    # Author-Date, Footnote, Modern Language Association, Numbered Alphabetical: one up.
    choose(s, prog, title, 5049, "Up")
    d = s.wait_for(lambda d: d.one(kind="widget", id=5049, text="Footnote") and d.one(kind="widget", id=1000,
                   text="Author/Date") and d, "the style's layout", prog=prog)
    check(d.one(kind="widget", id=5055, text="DejaVu Serif"), "the font kept", d)
    out = finish(s, prog, title)
    check("Styles/Footnote.os|DejaVu Serif|12|720|1" in out, f"the layout handed back: {out!r}")


def sibling(s):
    title = "Format Bibliography"
    prog = s.run([PREVIEW, "wtformat"])
    d = s.wait_for(lambda d: d.window(title) and d.one(kind="widget", id=5049, text="Author-Date") and d,
                   "the sibling sheet", prog=prog)
    check(d.one(kind="item", text="Libraries Used"), "the Libraries Used tab", d)
    choose(s, prog, title, 5048, "Down")  # Paper.docx, then Thesis.docx
    d = s.wait_for(lambda d: d.one(kind="widget", id=5049, text="Footnote") and d, "the other document's style",
                   prog=prog)
    s.click_on(d.one(kind="widget", qt="QPushButton", text="Browse..."))
    d = s.wait_for(lambda d: d.window("Styles") and d.one(kind="widget", text_has="Showing 4 styles from") and d,
                   "the style browser", prog=prog)
    s.activate("Styles", prog)
    # By category: Numbered Alphabetical (Medicine) is the fourth row, under the header
    # (rows of 14 pixels).
    rows = d.one(kind="widget", id=5090)
    s.click(rows["x"] + 40, rows["y"] + 25 + 14 * 3)
    top = d.window("Styles")
    ok = [b for b in d.inside(top).find(kind="widget", qt="QPushButton", text="OK")]
    s.click_on(ok[0])
    d = s.wait_for(lambda d: not d.window("Styles") and d.one(kind="widget", id=5049,
                   text="Numbered Alphabetical") and d, "the browser's choice", prog=prog)
    out = finish(s, prog, title)
    check("ok Thesis.docx|Numbered Alphabetical|{|}" in out, f"the sheet's values: {out!r}")


def main():
    skip_unless_built(PREVIEW)
    return run_steps("addin_format_sheets", (this_product, sibling))


if __name__ == "__main__":
    sys.exit(main())
