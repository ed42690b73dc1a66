"""A slow web-service search as a person sees it: the shared progress dialog shows
"Searching..." with its busy bar while the SOAP thread waits on the mock service, it is
drawn and answers while the call runs, and Cancel ends the call at once with code 10000
(the preview prints the outcome and leaves with 0 only for a cancel)."""

import sys

from progress_dialog import run_cancel_test
from screen import build_program

PREVIEW = build_program("addin", "webclient", "soap", "soap_progress_preview")
MOCK = build_program("addin", "webclient", "soap", "websoap_mock")

if __name__ == "__main__":
    sys.exit(run_cancel_test("web_soap_progress", [PREVIEW, MOCK], "Searching...",
                             "the call was not cancelled: exit", needs=[PREVIEW, MOCK]))
