"""The add-in's two small format dialogs as a person meets them. Text Format: the product's
name in the caption, every label and button readable, the installed fonts in the list, the
selection's size shown; picking a font and OK hands it back with the size and attributes.
Instant Formatting: switching it off greys the two sub-options and OK keeps their ticks."""

import sys

from screen import build_program, check, click_in_window_until, contains, run_steps, skip_unless_built

PREVIEW = build_program("addin", "dialogs", "dialogs_preview")


def text_format(s):
    prog = s.run([PREVIEW, "textformat"])
    d = s.wait_for(lambda d: d.window("Text Format") and d.one(kind="widget", qt="QPushButton", text="OK") and d,
                   "the text format dialog", prog=prog)
    top = d.window("Text Format")
    check("%ls" not in top["text"] and top["text"].endswith(" Text Format"), f"the caption {top['text']!r}", d)
    for text in ("Font:", "Size:", "Attributes"):
        label = d.one(kind="widget", text=text)
        check(label and label["fits"] and contains(top, label), f"the label {text!r}", d)
    for text in ("OK", "Cancel", "Help"):
        button = d.one(kind="widget", qt="QPushButton", text=text)
        check(button and button["fits"] and contains(top, button), f"the {text} button", d)
    combos = sorted(d.find(kind="widget", qt="QComboBox"), key=lambda r: r["y"])
    check(len(combos) == 2, f"two combo boxes, found {len(combos)}", d)
    check(combos[1]["text"] == "10.5", f"the size shown: {combos[1]}", d)
    # Choose the first font of the list by keyboard: open the list (which focuses it), close
    # it, then Home.
    s.activate("Text Format", prog)
    s.click_on(sorted(s.dump(prog).find(kind="widget", qt="QComboBox"), key=lambda r: r["y"])[0])
    s.key("Escape")
    s.key("Home")
    d = s.wait_for(lambda d: (c := sorted(d.find(kind="widget", qt="QComboBox"), key=lambda r: r["y"])[0])
                   and c["text"] and d, "a font chosen", prog=prog)
    face = sorted(d.find(kind="widget", qt="QComboBox"), key=lambda r: r["y"])[0]["text"]
    s.click_on(d.one(kind="widget", qt="QPushButton", text="OK"))
    out = s.ended(prog, 10, "the text format dialog to close after OK")
    check(f"ok {face} 10.5 0 1 0" in out, f"the answer for {face!r}: {out!r}")


def instant(s):
    prog = s.run([PREVIEW, "instant"])
    d = s.wait_for(lambda d: d.window("Instant Formatting") and d.one(kind="widget", text="Check for citation changes")
                   and d, "the instant formatting dialog", prog=prog)
    top = d.window("Instant Formatting")
    for text in ("Enable Instant Formatting for this document", "Scan for temporary citations",
                 "Check for citation changes"):
        box = d.one(kind="widget", text=text)
        check(box and box["fits"] and box["enabled"] and contains(top, box), f"the box {text!r}", d)
    click_in_window_until(s, prog, "Instant Formatting",
                          lambda d: d.one(kind="widget", text="Enable Instant Formatting for this document"),
                          lambda d: not d.one(kind="widget", text="Scan for temporary citations")["enabled"]
                          and not d.one(kind="widget", text="Check for citation changes")["enabled"],
                          "the sub-options greyed")
    d = s.dump(prog)
    s.click_on(d.one(kind="widget", qt="QPushButton", text="OK"))
    out = s.ended(prog, 10, "the instant formatting dialog to close after OK")
    check("ok 0 1 1" in out, f"the answer: {out!r}")


def main():
    skip_unless_built(PREVIEW)
    return run_steps("addin_format_dialogs", (text_format, instant), fresh=True)


if __name__ == "__main__":
    sys.exit(main())
