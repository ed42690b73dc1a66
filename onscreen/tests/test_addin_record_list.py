"""The search dialogs' result list as a person uses it: 100,000 records in the record list
over a preview pane. Keys move through the whole list and the preview follows; a header
click sorts; the bar between the panes follows the mouse and its place is kept for the next
run; maximised, the list widens. Only a few range requests are made for all of it."""

import re
import sys

from screen import Screen, build_program, check, contains, skip_unless_built

PREVIEW = build_program("addin", "dialogs", "dialogs_preview")
TITLE = "Record List Preview"


def parts(d):
    lists = d.find(kind="widget", qt="QTreeView")
    previews = d.find(kind="widget", qt="QPlainTextEdit")
    return (lists[0], previews[0]) if lists and previews else None


def preview_shows(text):
    return lambda d: (p := parts(d)) and text in p[1]["text"] and d


def open_dialog(s):
    prog = s.run([PREVIEW, "records"])
    d = s.wait_for(lambda d: d.window(TITLE) and parts(d) and d, "the record list dialog", prog=prog)
    return prog, d


def drag(s, x, y1, y2):
    s.move_to(x, y1)
    s.pause_after_click()
    s.xdotool("mousedown", 1)
    for y in range(y1, y2, -10 if y2 < y1 else 10):
        s.move_to(x, y)
    s.move_to(x, y2)
    s.xdotool("mouseup", 1)


def main():
    skip_unless_built(PREVIEW)
    with Screen("addin_record_list") as s:
        prog, d = open_dialog(s)
        top = d.window(TITLE)
        rows, pane = parts(d)
        check(contains(top, rows) and contains(top, pane), "list and preview inside the dialog", d)
        check(rows["y"] + rows["h"] <= pane["y"], "the list above the preview", d)
        heads = [c["text"] for c in sorted(d.find(kind="item", of="column"), key=lambda c: c["x"])]
        check(heads[:4] == ["Author", "Year", "Title", "Journal"], f"the columns: {heads}", d)
        check("Adams, 0" in pane["text"], "the first record selected and previewed", d)

        # Keys: to the last of the 100,000 rows and back a page.
        s.activate(TITLE, prog)
        s.key("End")
        d = s.wait_for(preview_shows("Hughes, 99999"), "the last record after End", prog=prog)
        s.key("Prior")
        d = s.wait_for(lambda d: (p := parts(d)) and "99999" not in p[1]["text"] and d, "a page up", prog=prog)
        check(re.search(r"focus=99[89]\d\d", s.layer_dump(prog)), "the focus a page above the end")
        s.key("shift+Down", "shift+Down")
        d = s.wait_for(lambda d: re.search(r"selected=3 ", s.layer_dump(prog)) and d, "three rows selected", prog=prog)

        # A click on the Author header sorts it descending: the first row is the last record.
        author = next(c for c in d.find(kind="item", of="column") if c["text"] == "Author")
        s.click_on(author)
        d = s.wait_for(preview_shows("Hughes, 99999"), "the descending sort", prog=prog)
        check(re.search(r"selected=1 focus=0 top=0", s.layer_dump(prog)), "row 0 selected after the sort")

        # The bar between the panes follows the mouse.
        rows, pane = parts(d)
        bar_y = (rows["y"] + rows["h"] + pane["y"]) // 2
        drag(s, rows["x"] + rows["w"] // 2, bar_y, bar_y - 60)
        d = s.wait_for(lambda d: (p := parts(d)) and p[0]["h"] < rows["h"] - 40 and d, "the list shorter", prog=prog)
        short, grown = parts(d)
        check(grown["h"] > pane["h"] + 40, f"the preview taller: {pane} -> {grown}", d)

        s.maximise(TITLE, prog)
        d = s.wait_checked(lambda d: [(parts(d)[0]["w"] > short["w"] + 200, "the list widened"),
                                      (contains(d.window(TITLE), d.one(kind="widget", qt="QPushButton", text="OK")),
                                       "OK inside the maximised dialog")],
                           "the maximised dialog laid out", prog=prog)
        ok = d.one(kind="widget", qt="QPushButton", text="OK")
        s.click_on(ok)
        out = s.ended(prog, 10, "the dialog to close after OK").split()
        check(out[0] == "ok", f"the answer: {out}")
        check(int(out[-1]) <= 10, f"range requests for all of it: {out[-1]}")
        kept = int(out[1])

        # The next run shows the list at the height it was left with, sorted as it was.
        prog, d = open_dialog(s)
        check("Hughes, 99999" in parts(d)[1]["text"], "the sort kept", d)
        s.activate(TITLE, prog)
        s.key("Escape")
        out = s.ended(prog, 10, "the dialog to close after Escape").split()
        check(out[0] == "cancel" and int(out[1]) == kept, f"the pane height kept ({kept}): {out}")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
