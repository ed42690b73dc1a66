"""Real references in Writer: the main program on a library the MEDLINE file testdata/import/
medline-2.txt was imported into (through the program's own import, over the bus, with its
MEDLINE filter), two of its references marked and inserted with Alt+2 into the document Writer
has open, then the same two typed as a group and formatted with Update. Writer keeps running,
each becomes one citation of the two and the bibliography lists them. With VL_ONSCREEN_SHOTS
set to a folder, the screenshots are kept there."""

import os
import subprocess
import sys

from penroost_writer import insert_enabled, writer_test
from screen import LIST_ROW_HEIGHT as ROW_HEIGHT, active_frame, cells_top, fail, framed, marked
from test_penroost_dialogs_writer import type_group_and_update
from writer_office import BUILD

SOURCE = os.environ["VL_SOURCE_DIR"]
CLIENT = os.path.join(BUILD, "app", "import", "ui", "importui_client")


def main():
    if not os.path.exists(CLIENT):
        print("the import client is not built")
        return 77
    return writer_test("penroost_group_writer", "Essay.docx", "Clustering and diagrams. ", run)


def run(s, app, port, office, shots, alive):
    # The MEDLINE file imported into a new library, which the program opens in front.
    library = os.path.join(s.home, "Medline.vld")
    done = subprocess.run([CLIENT, "--db", library, "--file",
                           os.path.join(SOURCE, "testdata", "import", "medline-2.txt"),
                           "--format", os.path.join(SOURCE, "content", "Import", "Medline.cap")],
                          env=s.env, capture_output=True, text=True, timeout=120)
    if done.returncode != 0 or "processed 4" not in done.stdout:
        fail(f"the import ended with {done.returncode}: {done.stdout} {done.stderr}")
    s.activate("Vellicor", app)
    d = s.wait_for(lambda d: d.one(kind="widget", qt="QLabel", text="Reference 1 of 4")
                   and marked(d) == "0 Marked" and framed(d) and d,
                   "the imported library's list", prog=app, seconds=60)
    s.shot(os.path.join(shots, "group-imported.png"))
    if active_frame(d) != "CRefListGridFrame":
        fail(f"the list is not in front but {active_frame(d)}", d)
    grid = d.one(**{"class": "CRefListGridView"}, visible=True)
    # In import order: Casbon, Pritchard, de Hoon, Hamelryck. The second row made current,
    # marked with Space, the third likewise.
    s.activate("Vellicor", app)
    s.click(grid["x"] + 200, cells_top(d, grid) + ROW_HEIGHT + ROW_HEIGHT // 2)
    for count, row in enumerate((2, 3), 1):
        if count > 1:
            s.key("Down")
        s.wait_for(lambda d: d.one(kind="widget", qt="QLabel", text=f"Reference {row} of 4") and d,
                   f"row {row} current", prog=app)
        s.key("space")
        s.wait_for(lambda d: marked(d) == f"{count} Marked" and d, f"{count} Marked", prog=app)
    s.wait_for(insert_enabled, "Insert Marked References enabled", prog=app, seconds=60)
    s.activate("Vellicor", app)
    s.key("alt+2")
    text = alive("Alt+2", lambda t: "Pritchard" in t and "de Hoon" in t and "Works Cited" in t)
    s.shot(os.path.join(shots, "group-inserted.png"))
    body = text.split("Works Cited")[0]
    if body.count("(") != 1 or "de Hoon" not in body or "Pritchard" not in body:
        fail(f"Alt+2 did not insert one citation of the two: {text!r}")

    # The same two typed as a group, then Update: one more citation of the two.
    text = type_group_and_update(s, port, office, "Group {de Hoon, 2004; Pritchard, 2006}.", alive,
                                 lambda t: "Group (" in t and "{" not in t)
    s.shot(os.path.join(shots, "group-typed.png"))
    group = text.split("Group ")[1].split(")")[0]
    if "de Hoon" not in group or "Pritchard" not in group:
        fail(f"the typed group reads {group!r}: {text!r}")
    if text.count("Works Cited") != 1:
        fail(f"the document holds {text.count('Works Cited')} bibliographies: {text!r}")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
