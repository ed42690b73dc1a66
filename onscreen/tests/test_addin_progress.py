"""The add-in's progress dialog as a person sees it during a formatting request: its status
line and bar readable and not cut off, the bar at the position reported, and Cancel ending
the work (the preview program leaves once the dialog answers that the user cancelled)."""

import sys

from progress_dialog import run_cancel_test
from screen import build_program

PREVIEW = build_program("addin", "serverlink", "progress_preview")

if __name__ == "__main__":
    sys.exit(run_cancel_test("addin_progress", [PREVIEW, "40"], "Formatting citations in Chapter 1.odt...",
                             "the preview ended with"))
