"""File > Import Text File with three databases open imports into the one whose tab
is in front: the dialog preselects it, and after the import that database's file holds
the imported references while the others are unchanged (read back with the
program's own export tool once the program has ended). The dialog keeps its size
when a person tries to stretch it."""

import os
import subprocess
import sys

from import_dialog import DATABASE, TITLE, box_text, close_import, control, copy_sample, message_box, \
    open_import, start_import
from screen import Screen, ScreenError, exported, fail, skip_unless_export

VELLICOR = os.environ["VL_VELLICOR"]
SOURCE = os.environ["VL_SOURCE_DIR"]
IMPORTED_TITLES = ["A high level interface to SCOP and ASTRAL implemented in python",
                   "Open source clustering software"]


def titles(s, db):
    text = exported(s, db, os.path.basename(db) + ".txt")
    return [line[6:] for line in text.splitlines() if line.startswith("T1  - ")]


def import_medline(s, d, top):
    """Imports the two-reference Medline file with the shipped Medline filter through the
    open import dialog `top`, as a person does: fails unless the closing message says the
    import succeeded; closes the message and the dialog."""
    start_import(s, d, top, os.path.join(SOURCE, "content", "Import", "Medline.cap"),
                 os.path.join(SOURCE, "testdata", "import", "medline-2.txt"))
    d = s.wait_for(lambda d: message_box(d) and d, "the import's closing message", seconds=30)
    shown = box_text(d)
    if "successfully" not in shown:
        fail(f"the import ended with: {shown}", d)
    s.key("Return")
    d = s.wait_for(lambda d: not message_box(d) and d.window(TITLE) and d, "the message closed")
    close_import(s, d)


def main():
    skip_unless_export()
    passed = 0
    with Screen("import_tab") as s:
        dbs = {name: copy_sample(s.dir, name) for name in ("First", "Second")}
        before = {name: titles(s, path) for name, path in dbs.items()}
        app = s.run([VELLICOR, dbs["First"], dbs["Second"]])
        # The last database opened comes to the front; a click brings the middle tab
        # forward, so that neither the first nor the last tab is the answer.
        d = s.wait_for(lambda d: d.one(kind="item", of="tab-current", text="Second")
                       and d.window("Vellicor")["y"] >= 20 and d, "the three database tabs")
        s.click_on(d.one(kind="item", of="tab", text="First"))
        s.wait_for(lambda d: d.one(kind="item", of="tab-current", text="First"), "the First tab in front")

        d, top = open_import(s)
        chosen = control(d, top, "CComboBox", DATABASE)["text"]
        if chosen != "First":
            fail(f"the import dialog preselects {chosen!r}, not the tab in front (First)", d)
        passed += 1

        # The dialog has no sizing border: stretched by a person, it keeps its size (its
        # controls were placed for that size).
        s.resize("Import Text File", top["w"] + 300, top["h"] + 200)
        try:
            d = s.wait_for(lambda d: (t := d.window("Import Text File")) and (t["w"], t["h"]) != (top["w"], top["h"])
                           and d, "the import dialog stretched", seconds=2)
            fail(f"the import dialog was stretched to {d.window('Import Text File')}", d)
        except ScreenError as e:
            if "stretched to" in str(e):
                raise
        d = s.dump()
        top = d.window("Import Text File")
        passed += 1

        import_medline(s, d, top)

        s.activate("Vellicor")
        s.key("alt+f")
        entry = s.wait_for(lambda d: d.one(kind="action", menu="(popup)", cmd=57665), "the File menu")
        s.click_on(entry)
        try:
            app.proc.wait(30)
        except subprocess.TimeoutExpired:
            fail("the program did not end on File > Exit", s.dump())
        after = {name: titles(s, path) for name, path in dbs.items()}
        missing = [t for t in IMPORTED_TITLES if t not in after["First"]]
        if missing or len(after["First"]) != len(before["First"]) + 4:
            fail(f"First holds {after['First']}, missing {missing}")
        passed += 1
        if after["Second"] != before["Second"]:
            fail(f"the import changed Second: {after['Second']}")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
