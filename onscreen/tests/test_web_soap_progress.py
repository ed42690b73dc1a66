"""A slow web-service search as a person sees it: the shared progress dialog shows
"Searching..." with its busy bar while the SOAP thread waits on the mock service, it is
drawn and answers while the call runs, and Cancel ends the call at once with code 10000
(the preview prints the outcome and leaves with 0 only for a cancel)."""

import os
import sys

from progress_dialog import cancel_until_ended, check, check_progress_dialog
from screen import Screen

BUILD = os.path.dirname(os.environ["VL_ONSCREEN_DIR"])
PREVIEW = os.path.join(BUILD, "addin", "webclient", "soap", "soap_progress_preview")
MOCK = os.path.join(BUILD, "addin", "webclient", "soap", "websoap_mock")


def main():
    if not os.path.exists(PREVIEW) or not os.path.exists(MOCK):
        print("soap_progress_preview is not built")
        return 77
    with Screen("web_soap_progress") as s:
        prog = s.run([PREVIEW, MOCK])
        cancel = check_progress_dialog(s, prog, "Searching...")
        cancel_until_ended(s, prog, cancel)
        check(prog.proc.returncode == 0, f"the call was not cancelled (exit {prog.proc.returncode})")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
