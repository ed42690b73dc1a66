"""File > Import Text File into a database whose file reaches its largest size during the
import (the limit made small for the test through VELLICOR_TEST_FILE_LIMIT): the import stops,
its closing message names the limit and advises a new database, never a rebuild, and the
database opens again at once with what it held before."""

import os
import shutil
import sys
import tempfile

from screen import Screen, fail

VELLICOR = os.environ["VL_VELLICOR"]
SOURCE = os.environ["VL_SOURCE_DIR"]
IMPORT = 40036
FILTER, TEXT_FILE = 1005, 1039
SHOTS = os.environ.get("VL_ONSCREEN_SHOTS")


def records(count):
    out = []
    for i in range(1, count + 1):
        words = " ".join(f"abstract word {i * 100 + k}" for k in range(60))
        out.append(f"TY  - JOUR\r\nAU  - Author{i}, A.\r\nPY  - 2005\r\nTI  - Paper {i}\r\n"
                   f"N2  - {words}\r\nER  - \r\n\r\n")
    return "".join(out)


def control(d, top, cls, id_):
    return d.inside(top).one(**{"class": cls, "id": id_})


def message_box(d):
    return d.one(kind="widget", qt="QMessageBox", depth=0, visible=True)


def box_text(d):
    box = message_box(d)
    return " ".join(r["text"] for r in d.inside(box) if r["qt"] == "QLabel") if box else ""


def main():
    short = tempfile.mkdtemp(prefix="vl-", dir="/tmp")
    try:
        with Screen("import_full_database") as s:
            sample = os.path.join(SOURCE, "testdata", "database", "Sample")
            for ext in (".vld", ".vlx"):
                shutil.copy(sample + ext, os.path.join(short, "T" + ext))
            largest = max(os.path.getsize(os.path.join(short, "T" + ext)) for ext in (".vld", ".vlx"))
            filter_file = os.path.join(short, "V.cap")
            shutil.copy(os.path.join(SOURCE, "content", "Import", "VUZ.cap"), filter_file)
            text_file = os.path.join(short, "t.txt")
            with open(text_file, "w", newline="") as f:
                f.write(records(400))
            limit = {"VELLICOR_TEST_FILE_LIMIT": str(largest + 60000)}
            s.run([VELLICOR, os.path.join(short, "T.vld")], env=limit)
            s.wait_for(lambda d: d.window("Vellicor") and d.window("Vellicor")["y"] >= 20 and d, "the main window")

            s.activate("Vellicor")
            s.key("alt+f")
            entry = s.wait_for(lambda d: d.one(kind="action", menu="(popup)", cmd=IMPORT), "the File menu")
            s.click_on(entry)
            d = s.wait_for(lambda d: (top := d.window("Import Text File")) and control(d, top, "CComboBox", FILTER)
                           and d, "the import dialog")
            top = d.window("Import Text File")
            s.click_on(control(d, top, "CComboBox", FILTER))
            s.type(filter_file)
            s.click_on(control(d, top, "CComboBox", TEXT_FILE))
            s.type(text_file)
            s.click_on(control(d, top, "CButton", 1))
            d = s.wait_for(lambda d: "largest size, 4 GB" in box_text(d) and d, "the import's closing message",
                           seconds=120)
            if SHOTS:
                s.shot(os.path.join(SHOTS, "import-at-limit.png"))
            text = box_text(d)
            if "rebuil" in text.lower() or "corrupt" in text.lower():
                fail(f"the message advises a rebuild: {text}", d)
            s.key("Return")
            s.wait_for(lambda d: not message_box(d) and d, "the message closed")
        # The import's bracket was taken back: the database opens again at once, no rebuild.
        with Screen("import_full_database_again") as s:
            s.run([VELLICOR, os.path.join(short, "T.vld")])
            d = s.wait_for(lambda d: d.window("Vellicor") and d.window("Vellicor")["y"] >= 20 and d, "the main window")
            if message_box(d) or "damaged" in box_text(d):
                fail(f"the database did not open at once: {box_text(d)}", d)
    finally:
        shutil.rmtree(short, ignore_errors=True)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
