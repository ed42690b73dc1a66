"""A slow web-service search as a person sees it: the shared progress dialog shows
"Searching..." with its busy bar while the SOAP thread waits on the mock service, it is
drawn and answers while the call runs, and Cancel ends the call at once with code 10000
(the preview prints the outcome and leaves with 0 only for a cancel)."""

import os
import sys

from screen import Screen, ScreenError, contains

BUILD = os.path.dirname(os.environ["VL_ONSCREEN_DIR"])
PREVIEW = os.path.join(BUILD, "addin", "webclient", "soap", "soap_progress_preview")
MOCK = os.path.join(BUILD, "addin", "webclient", "soap", "websoap_mock")


def check(cond, what, d=None):
    if not cond:
        raise ScreenError(what + ("\n" + d.summary()[:8000] if d else ""))


def main():
    if not os.path.exists(PREVIEW) or not os.path.exists(MOCK):
        print("soap_progress_preview is not built")
        return 77
    with Screen("web_soap_progress") as s:
        prog = s.run([PREVIEW, MOCK])
        d = s.wait_for(lambda d: d.window("Penroost") and d.one(kind="widget", qt="QPushButton", text="Cancel")
                       and d, "the progress dialog", prog=prog)
        top = d.window("Penroost")
        status = d.one(kind="widget", qt="QLabel")
        bar = d.one(kind="widget", qt="QProgressBar")
        cancel = d.one(kind="widget", qt="QPushButton", text="Cancel")
        check(status["text"] == "Searching..." and status["fits"], f"the status line: {status}", d)
        for r in (status, bar, cancel):
            check(r["visible"] and contains(top, r), f"{r['qt']} outside the dialog", d)
        check(cancel["fits"] and cancel["enabled"], "the Cancel button", d)
        # A click can be lost on a loaded machine: pressed again while the dialog stays.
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
        check(prog.proc.returncode == 0, f"the call was not cancelled (exit {prog.proc.returncode})")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
