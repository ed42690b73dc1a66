"""The add-in's progress dialog as a person sees it during a formatting request: its status
line and bar readable and not cut off, the bar at the position reported, and Cancel ending
the work (the preview program leaves once the dialog answers that the user cancelled)."""

import sys

from progress_dialog import cancel_until_ended, check, check_progress_dialog
from screen import Screen, build_program, skip_unless_built

PREVIEW = build_program("addin", "serverlink", "progress_preview")


def main():
    skip_unless_built(PREVIEW)
    with Screen("addin_progress") as s:
        prog = s.run([PREVIEW, "40"])
        cancel = check_progress_dialog(s, prog, "Formatting citations in Chapter 1.odt...")
        cancel_until_ended(s, prog, cancel)
        check(prog.proc.returncode == 0, f"the preview ended with {prog.proc.returncode}")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
