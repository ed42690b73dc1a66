"""The style browser as a person uses it: a click on a column's header sorts the list by that
column, the next click on it reverses the order, and the header shows the order; styles of
one category stay in name order; the style the person picked stays selected through every
order, and OK hands it back."""

import sys

from screen import build_program, check, contains, run_preview

PREVIEW = build_program("addin", "dialogs", "dialogs_preview")
TITLE = "Styles"


def main():
    return run_preview("addin_style_browser", PREVIEW, "stylebrowser", TITLE,
                       lambda d: d.one(kind="widget", text_has="Showing 4 styles from"), "the style browser", steps)


def steps(s, prog, d, top):
    s.activate(TITLE, prog)
    # By category: Author-Date, Modern Language Association (Humanities), Footnote (Law),
    # Numbered Alphabetical (Medicine); Footnote is the third row (rows of 14 pixels).
    # The browser opens on the current style: the click counts once Footnote is chosen (a
    # loaded machine may lose a click given while the window is still being placed).
    chosen = lambda: 'selected=1 first="Footnote"' in s.layer_dump(prog)
    s.click_until(lambda d: (lambda r: dict(r, y=r["y"] + 18 + 14 * 2, h=14))(d.one(kind="widget", id=5090)),
                  chosen, "Footnote selected", prog=prog)
    for clicks, order in ((1, "sort=0 up"), (2, "sort=0 down"), (3, "sort=1 up")):
        header = "Name" if clicks < 3 else "Category"
        s.click_on(s.dump(prog).one(kind="item", of="column", text=header))
        s._until(lambda: order in (s.dump(prog) and s.layer_dump(prog)), 15, f"the list {order}")
    # Author-Date and Modern Language Association share a category: they keep the name
    # order, whatever order the name header left them in.
    check('row0="Author-Date"' in s.layer_dump(prog), "equal categories in name order")
    # Maximised, the list fills the window and the choice stays.
    narrow = s.dump(prog).one(kind="widget", id=5090)
    s.maximise(TITLE, prog)
    d = s.wait_checked(lambda d: [
        (d.one(kind="widget", id=5090)["w"] > narrow["w"] + 200, "the list widened"),
        (contains(d.window(TITLE), d.inside(d.window(TITLE)).one(kind="widget", qt="QPushButton", text="OK")),
         "OK inside the maximised browser")], "the maximised browser laid out", prog=prog)
    check(chosen() and "sort=1 up" in s.layer_dump(prog), "the choice and order kept", d)
    ok = d.inside(d.window(TITLE)).one(kind="widget", qt="QPushButton", text="OK")
    s.answered(prog, ok, 30, "the browser to close", "ok Footnote", "the chosen style handed back")


if __name__ == "__main__":
    sys.exit(main())
