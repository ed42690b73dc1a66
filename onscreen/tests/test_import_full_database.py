"""File > Import Text File into a database whose file reaches its largest size during the
import (the limit made small for the test through VELLICOR_TEST_FILE_LIMIT): the import stops,
its closing message names the limit and advises a new database, never a rebuild, and the
database opens again at once with what it held before."""

import os
import shutil
import sys
import tempfile

from import_dialog import box_text, copy_filter, copy_sample, message_box, open_import, start_import
from screen import Screen, fail, framed

VELLICOR = os.environ["VL_VELLICOR"]
SHOTS = os.environ.get("VL_ONSCREEN_SHOTS")


def records(count):
    out = []
    for i in range(1, count + 1):
        words = " ".join(f"abstract word {i * 100 + k}" for k in range(60))
        out.append(f"TY  - JOUR\r\nAU  - Author{i}, A.\r\nPY  - 2005\r\nTI  - Paper {i}\r\n"
                   f"N2  - {words}\r\nER  - \r\n\r\n")
    return "".join(out)


def main():
    short = tempfile.mkdtemp(prefix="vl-", dir="/tmp")
    try:
        with Screen("import_full_database") as s:
            db = copy_sample(short, "T")
            largest = max(os.path.getsize(os.path.join(short, "T" + ext)) for ext in (".vld", ".vlx"))
            filter_file = copy_filter(short)
            text_file = os.path.join(short, "t.txt")
            with open(text_file, "w", newline="") as f:
                f.write(records(400))
            limit = {"VELLICOR_TEST_FILE_LIMIT": str(largest + 60000)}
            s.run([VELLICOR, db], env=limit)
            s.wait_for(framed, "the main window")

            d, top = open_import(s)
            start_import(s, d, top, filter_file, text_file)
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
            s.run([VELLICOR, db])
            d = s.wait_for(framed, "the main window")
            if message_box(d) or "damaged" in box_text(d):
                fail(f"the database did not open at once: {box_text(d)}", d)
    finally:
        shutil.rmtree(short, ignore_errors=True)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
