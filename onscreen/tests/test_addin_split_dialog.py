"""A resizable add-in dialog with the search dialogs' shape: a list over a preview under a
splitter, buttons on the right. Maximised, the panes widen and the buttons follow the right
edge; the first row keeps its height and the second takes the rest."""

import sys

from screen import Screen, build_program, check, contains, skip_unless_built, start_preview

PREVIEW = build_program("addin", "dialogs", "dialogs_preview")


def panes(d):
    return sorted(d.find(kind="widget", qt="QTextEdit") or d.find(kind="widget", qt="QPlainTextEdit"),
                  key=lambda r: r["y"])


def main():
    skip_unless_built(PREVIEW)
    with Screen("addin_split_dialog") as s:
        prog, d, top = start_preview(s, PREVIEW, "split", "Splitter Preview", lambda d: len(panes(d)) == 2,
                                     "the dialog")
        before = panes(d)
        ok = d.one(kind="widget", qt="QPushButton", text="OK")
        check(all(contains(top, p) for p in before) and contains(top, ok), "panes and buttons inside", d)
        check(before[0]["y"] + before[0]["h"] <= before[1]["y"], "the list above the preview", d)
        s.maximise("Splitter Preview", prog)

        def maximised(d):
            after = panes(d)
            top = d.window("Splitter Preview")
            ok2 = d.one(kind="widget", qt="QPushButton", text="OK")
            return [(after[0]["w"] > before[0]["w"] + 200, "the panes widened"),
                    (ok2["x"] > ok["x"] + 200 and contains(top, ok2), f"OK follows the right edge: {ok2}"),
                    (abs(after[0]["h"] - before[0]["h"]) <= 2, "the list keeps its height"),
                    (after[1]["h"] > before[1]["h"] + 100, "the preview takes the new height"),
                    (after[0]["x"] + after[0]["w"] < ok2["x"], "the panes stay left of the buttons")]
        d = s.wait_checked(maximised, "the maximised dialog laid out", prog=prog)
        ok2 = d.one(kind="widget", qt="QPushButton", text="OK")
        s.click_on(ok2)
        out = s.ended(prog, 10, "the dialog to close after OK")
        check(out.startswith("ok "), f"the answer: {out!r}")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
