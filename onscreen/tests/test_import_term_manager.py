"""An import seen from the term manager, as a person does it: the term manager is open on
the sample's authors, a Medline file is imported into the sample, and once the import
dialog is closed the reference list is the window in front and the term manager, brought
forward again, lists the imported authors without being closed and opened."""

import os
import sys

from import_dialog import open_import
from screen import Screen, active_frame, bring_forward, fail, list_items
from test_import_tab import import_medline

VELLICOR = os.environ["VL_VELLICOR"]
TERMS = 3401


def main():
    passed = 0
    shots = os.environ.get("VL_SHOT_DIR")
    with Screen("import_term_manager") as s:
        s.run([VELLICOR])
        s.wait_for(lambda d: active_frame(d) == "CRefListGridFrame" and d.window("Vellicor")["y"] >= 20 and d,
                   "the reference list")
        bring_forward(s, "F5", "CBrowserFrame", "the term manager")
        s.wait_for(lambda d: list_items(s, TERMS) and d, "the sample's authors listed")
        before = list_items(s, TERMS)
        # Window > Reference List brings the list back (F2 in the term list edits a term).
        s.key("alt+w")
        entry = s.wait_for(lambda d: d.one(kind="action", menu="(popup)", cmd=1141), "the Window menu")
        s.click_on(entry)
        s.wait_for(lambda d: active_frame(d) == "CRefListGridFrame" and d, "the reference list again")

        d, top = open_import(s)
        import_medline(s, d, top)
        d = s.wait_for(lambda d: active_frame(d) and d, "a window in front")
        if shots:
            s.shot(os.path.join(shots, "import-closed.png"))
        if active_frame(d) != "CRefListGridFrame":
            fail(f"after the import {active_frame(d)} came to the front, not the reference list", d)
        passed += 1

        # The term manager was open all along: it lists the imported authors now.
        bring_forward(s, "F5", "CBrowserFrame", "the term manager after the import")
        d = s.wait_for(lambda d: (list_items(s, TERMS) or 0) > before and d,
                       f"more than the {before} authors of before listed")
        if shots:
            s.shot(os.path.join(shots, "import-term-manager.png"))
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
