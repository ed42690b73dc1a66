"""The add-in's Temporary Citations page as a person meets it: its fields, format list and
examples readable in the sheet; typing a delimiter changes the examples at once; OK with an
empty delimiter is refused with a warning and the sheet stays; OK with two delimiters hands
them back."""

import sys

from screen import (Screen, all_passed, build_program, check, click_in_window_until, contains, skip_unless_built,
                    start_preview)

PREVIEW = build_program("addin", "dialogs", "dialogs_preview")


def edits(d):
    """The delimiter fields and the note prefix, left to right and top down."""
    return sorted(d.find(kind="widget", qt="QLineEdit"), key=lambda r: (r["y"], r["x"]))


def focus_and_type(s, prog, field_index, text):
    # The field gets the focus, then its text is replaced.
    click_in_window_until(s, prog, "Preferences", lambda d: edits(d)[field_index],
                          lambda d: edits(d)[field_index].get("focus"), "the field's focus")
    s.key("ctrl+a", "BackSpace")
    if text:
        s.type(text)


def main():
    skip_unless_built(PREVIEW)
    with Screen("addin_tempcites") as s:
        prog, d, top = start_preview(s, PREVIEW, "tempcites", "Preferences",
                                     lambda d: d.one(kind="widget", qt="QLabel", text="Single citation:"),
                                     "the Temporary Citations page")
        for text in ("Delimiters:", "Note citations begin with:", "Format:", "Single citation:",
                     "Multiple citation:", "Note citation:", "{Smith, 2000 10 /id}",
                     "{Smith, 2000 10 /id; Jones, 2000 20 /id}", "{# Special recognition given to...}"):
            label = d.one(kind="widget", qt="QLabel", text=text)
            check(label and label["fits"] and contains(top, label), f"the label {text!r}", d)
        fields = edits(d)
        check([f["text"] for f in fields] == ["{", "}", "#"], f"the fields: {fields}", d)

        focus_and_type(s, prog, 0, "")
        d = s.wait_for(lambda d: d.one(kind="widget", qt="QLabel", text="Smith, 2000 10 /id}") and d,
                       "the example without its left delimiter", prog=prog)
        s.click_on(d.one(kind="widget", qt="QPushButton", text="OK"))
        d = s.wait_for(lambda d: d.one(kind="widget", qt="QLabel", text="Please enter both a left and a right delimiter.")
                       and d, "the warning", prog=prog)
        s.key("Return")
        s.wait_for(lambda d: not d.one(kind="widget", qt="QLabel", text="Please enter both a left and a right delimiter.")
                   and d.window("Preferences") and d, "the sheet still open", prog=prog)
        check(prog.proc.poll() is None, "the sheet closed on an empty delimiter")

        focus_and_type(s, prog, 0, "<<")
        focus_and_type(s, prog, 1, ">>")
        d = s.wait_for(lambda d: d.one(kind="widget", qt="QLabel", text="<<Smith, 2000 10 /id>>") and d,
                       "the example with the new delimiters", prog=prog)
        s.answered(prog, d.one(kind="widget", qt="QPushButton", text="OK"), 10, "the sheet to close after OK",
                   "ok 0 << >> #", "the preview's answer")
    return all_passed()


if __name__ == "__main__":
    sys.exit(main())
