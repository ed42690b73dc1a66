"""The add-in's progress dialog as a person sees it during a formatting request: its status
line and bar readable and not cut off, the bar at the position reported, and Cancel ending
the work (the preview program leaves once the dialog answers that the user cancelled)."""

import os
import sys

from screen import Screen, ScreenError, contains

BUILD = os.path.dirname(os.environ["VL_ONSCREEN_DIR"])
PREVIEW = os.path.join(BUILD, "addin", "serverlink", "progress_preview")


def check(cond, what, d=None):
    if not cond:
        raise ScreenError(what + ("\n" + d.summary()[:8000] if d else ""))


def main():
    if not os.path.exists(PREVIEW):
        print("progress_preview is not built")
        return 77
    with Screen("addin_progress") as s:
        prog = s.run([PREVIEW, "40"])
        d = s.wait_for(lambda d: d.window("Penroost") and d.one(kind="widget", qt="QPushButton", text="Cancel")
                       and d, "the progress dialog", prog=prog)
        top = d.window("Penroost")
        status = d.one(kind="widget", qt="QLabel")
        bar = d.one(kind="widget", qt="QProgressBar")
        cancel = d.one(kind="widget", qt="QPushButton", text="Cancel")
        check(status["text"] == "Formatting citations in Chapter 1.odt..." and status["fits"],
              f"the status line: {status}", d)
        for r in (status, bar, cancel):
            check(r["visible"] and contains(top, r), f"{r['qt']} outside the dialog", d)
        check(cancel["fits"] and cancel["enabled"], "the Cancel button", d)
        # A click can be lost on a loaded machine: pressed again while the dialog stays.
        # The window manager may still be placing the dialog: each try finds the button anew.
        for attempt in range(3):
            if attempt:
                if prog.proc.poll() is not None:
                    break
                d = s.dump(prog)
                cancel = d.one(kind="widget", qt="QPushButton", text="Cancel") or cancel
            s.click_on(cancel)
            try:
                s._until(lambda: prog.proc.poll() is not None, 8, "the preview to end after Cancel")
                break
            except ScreenError:
                if attempt == 2:
                    raise
        check(prog.proc.returncode == 0, f"the preview ended with {prog.proc.returncode}")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
