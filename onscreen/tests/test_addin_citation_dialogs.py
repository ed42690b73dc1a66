"""The add-in's citation dialogs as a person meets them, over the preview's small library of
birds. Find Citation(s): the product's name in the caption, the search text, the example hint,
the found count and the selected record's library in the status bar, the record's preview;
the hits under their column heads; a click picks a hit, Ctrl+click adds one, Insert hands back
the picked references; opened again without a text, the last search is shown and a new one is
typed over it in the Find box. Find Figure(s): no hint, Shift+click picks a run of hits and a double
click inserts the one clicked. Edit Citation: picking a row and typing a prefix, OK hands the edited list back.
Insert Note: OK waits for a character, then hands back the note. Select Matching Reference: a
temporary citation that names no single reference, with the sentence it stands in; Ignore
leaves it."""

import sys

from screen import ScreenError, build_program, check, contains, run_steps, skip_unless_built

PREVIEW = build_program("addin", "dialogs", "dialogs_preview")


def click_to_close(s, prog, title, find, what):
    # The window manager may still be placing the dialog: click where the button is now
    # until the dialog has closed.
    for attempt in range(5):
        s.activate(title, prog)
        s.click_on(find(s.dump(prog)))
        try:
            s._until(lambda: prog.proc.poll() is not None, 6, what)
            return s.log(prog)
        except ScreenError:
            if attempt == 4:
                raise


def push(text):
    return lambda d: d.one(kind="widget", qt="QPushButton", text=text)


def row_at(d, row):
    # The list shows no rows in the dump: the row lies under the Author head, one head's
    # height each.
    head = d.one(kind="item", of="column", text="Author")
    return {"x": head["x"], "y": head["y"] + head["h"] * (row + 1), "w": head["w"], "h": head["h"]}


def layer_has(s, prog, text):
    return lambda d: text in s.layer_dump(prog) and d


def click_row(s, prog, title, row, cond, what, modifier=None, repeat=1):
    # As click_to_close: the dialog may still be moving, so click where the row is now
    # until the click has been seen.
    for attempt in range(5):
        s.activate(title, prog)
        target = row_at(s.dump(prog), row)
        if modifier:
            s.xdotool("keydown", modifier)
        s.click_on(target, repeat=repeat)
        if modifier:
            s.xdotool("keyup", modifier)
        try:
            if cond is None:  # the click closes the dialog
                return s._until(lambda: prog.proc.poll() is not None, 6, what)
            return s.wait_for(cond, what, prog=prog, seconds=15)
        except ScreenError:
            if attempt == 4:
                raise


def find_citation(s):
    prog = s.run([PREVIEW, "findcitation", "crane"])
    d = s.wait_for(lambda d: d.window("Find Citation(s)") and d.one(kind="widget", id=5084, text="4 items in list")
                   and d, "the find citation dialog with its hits", prog=prog)
    top = d.window("Find Citation(s)")
    check("%ls" not in top["text"], f"the caption {top['text']!r}", d)
    for text in ("Find:", "Library: Birds.vlb"):
        label = d.one(kind="widget", text=text)
        check(label and label["fits"] and contains(top, label), f"the label {text!r}", d)
    for text in ("Search", "Insert", "Cancel", "Help"):
        button = d.one(kind="widget", qt="QPushButton", text=text)
        check(button and button["fits"] and contains(top, button), f"the {text} button", d)
    for hidden in ("Ignore", "Ignore All"):
        check(not d.one(kind="widget", qt="QPushButton", text=hidden, visible=True), f"{hidden} hidden", d)
    hint = d.one(kind="widget", id=5065)
    check(hint and "Example: Enter" in hint["text"], f"the hint {hint}", d)
    preview = d.one(kind="widget", id=0xE900 + 16)
    check(preview and "Migration of the common crane" in preview["text"], f"the preview {preview}", d)
    heads = [c["text"] for c in sorted(d.find(kind="item", of="column"), key=lambda c: c["x"])]
    check(heads == ["Author", "Year", "Title"], f"the column heads {heads}", d)

    # A click picks Brant; Ctrl+click adds Egret, and with two picked the preview is empty.
    d = click_row(s, prog, "Find Citation(s)", 1,
                  lambda d: "Crane courtship" in d.one(kind="widget", id=0xE900 + 16)["text"] and d,
                  "Brant's record previewed after a click")
    d = click_row(s, prog, "Find Citation(s)", 3, layer_has(s, prog, "selected=2 focus=3"),
                  "two hits picked after Ctrl+click", modifier="ctrl")
    check(d.one(kind="widget", id=0xE900 + 16)["text"].strip() == "", "no preview with two picked", d)
    out = click_to_close(s, prog, "Find Citation(s)", push("Insert"), "the dialog to close after Insert")
    check("ok Brant, B.;Egret, E." in out, f"the answer: {out!r}")


def find_again(s):
    # Opened again without a text: the last search and its hits are shown, the Find box has
    # the focus with that text selected, so a new search typed there replaces it and Return
    # runs it (the old hit is not inserted).
    prog = s.run([PREVIEW, "findcitation", "crane"])
    s.wait_for(lambda d: d.one(kind="widget", id=5084, text="4 items in list") and d, "the first search's hits",
               prog=prog)
    click_to_close(s, prog, "Find Citation(s)", push("Cancel"), "the dialog to close after Cancel")
    prog = s.run([PREVIEW, "findcitation"])
    d = s.wait_for(lambda d: d.one(kind="widget", id=5084, text="4 items in list") and d,
                   "the last search shown again with its hits", prog=prog)
    # The focus moves once the dialog is up and the window manager has activated it.
    d = s.wait_for(lambda d: (f := d.one(kind="widget", focus=True)) and f["qt"] in ("QComboBox", "QLineEdit")
                   and f["text"] == "crane" and d, "the Find box focused", prog=prog)
    s.activate("Find Citation(s)", prog)
    s.type("heron")
    s.key("Return")
    d = s.wait_for(lambda d: d.one(kind="widget", id=5084, text="1 items in list") and d,
                   "the new search's one hit", prog=prog)
    check(prog.proc.poll() is None, "the dialog still open after Return in the Find box", d)
    out = click_to_close(s, prog, "Find Citation(s)", push("Insert"), "the dialog to close after Insert")
    check("ok Dunlin, D." in out, f"the answer: {out!r}")


def find_figure(s):
    prog = s.run([PREVIEW, "findfigure", "crane"])
    d = s.wait_for(lambda d: d.window("Find Figure(s)") and d.one(kind="widget", id=5084, text="4 items in list")
                   and d, "the find figure dialog with its hits", prog=prog)
    check(not d.one(kind="widget", id=5065), "no hint in the figure dialog", d)
    click_row(s, prog, "Find Figure(s)", 2, layer_has(s, prog, "selected=3 focus=2"),
              "three hits picked after Shift+click", modifier="shift")
    # A double click inserts the hit clicked, and only it.
    click_row(s, prog, "Find Figure(s)", 3, None,
              "the dialog to close after a double click", repeat=2)
    out = s.log(prog)
    check(out.split() == ["ok", "/nonexistent/figure5.png"], f"the answer: {out!r}")


def edit_citation(s):
    prog = s.run([PREVIEW, "editcitation"])
    d = s.wait_for(lambda d: d.window("Edit Citation") and d.one(kind="widget", id=5084, text="5 citations")
                   and d, "the edit citation dialog", prog=prog)
    top = d.window("Edit Citation")
    check("%ls" not in top["text"], f"the caption {top['text']!r}", d)
    for text in ("Insert...", "Remove", "Move Up", "Move Down", "OK", "Cancel", "Help"):
        button = d.one(kind="widget", qt="QPushButton", text=text)
        check(button and button["fits"] and contains(top, button), f"the {text} button", d)
    check(not d.one(kind="widget", qt="QPushButton", text="Move Up")["enabled"], "Move Up off on a group's first row",
          d)
    status = d.one(kind="widget", id=5083)
    check(status and status["text"] == "Library: Traveling Library", f"the status {status}", d)
    s.activate("Edit Citation", prog)
    s.click_on(s.dump(prog).one(kind="widget", id=5068))
    s.type("see")
    s.wait_for(lambda d: "see" in d.one(kind="widget", id=5068)["text"], "the prefix typed", prog=prog)
    s.click_on(s.dump(prog).one(kind="widget", qt="QPushButton", text="Move Down"))
    s.wait_for(lambda d: d.one(kind="widget", qt="QPushButton", text="Move Up")["enabled"], "the row moved down",
               prog=prog)
    out = click_to_close(s, prog, "Edit Citation", push("OK"), "the dialog to close after OK")
    check("ok\n0 Brant||||00\n0 Avis|see|||00\n" in out, f"the answer: {out!r}")


def insert_note(s):
    prog = s.run([PREVIEW, "note"])
    d = s.wait_for(lambda d: d.window("Insert Note") and d.one(kind="widget", qt="QPushButton", text="OK") and d,
                   "the insert note dialog", prog=prog)
    check(not d.one(kind="widget", qt="QPushButton", text="OK")["enabled"], "OK off while the note is empty", d)
    s.activate("Insert Note", prog)
    s.click_on(s.dump(prog).one(kind="widget", id=5039))
    s.type("Seen at dawn")
    d = s.wait_for(lambda d: d.one(kind="widget", qt="QPushButton", text="OK")["enabled"] and d, "OK on", prog=prog)
    out = click_to_close(s, prog, "Insert Note", push("OK"), "the dialog to close after OK")
    check("ok Seen at dawn" in out, f"the answer: {out!r}")


def match_citation(s):
    # A temporary citation that names no single reference, as formatting offers it: its text
    # to search, the sentence it stands in, Ignore and Ignore All beside Cancel; Ignore leaves it.
    prog = s.run([PREVIEW, "matchcitation", "Nobody, 1066"])
    d = s.wait_for(lambda d: d.window("Select Matching Reference") and
                   d.one(kind="widget", qt="QPushButton", text="Ignore All") and d,
                   "the matching reference dialog", prog=prog)
    top = d.window("Select Matching Reference")
    for text in ("Ignore", "Ignore All", "Cancel"):
        button = d.one(kind="widget", qt="QPushButton", text=text)
        check(button and button["fits"] and button["enabled"] and contains(top, button), f"the {text} button", d)
    check(layer_has(s, prog, "Braces around")(d), "the sentence the citation stands in", d)
    out = click_to_close(s, prog, "Select Matching Reference", push("Ignore"), "the dialog to close after Ignore")
    check(out.split() == ["133"], f"the answer: {out!r}")


def main():
    skip_unless_built(PREVIEW)
    return run_steps("addin_citation_dialogs",
                     (find_citation, find_again, find_figure, edit_citation, insert_note, match_citation), fresh=True)


if __name__ == "__main__":
    sys.exit(main())
