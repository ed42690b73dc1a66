"""File > Import Text File twice with the same file and the default settings: the second
import finds every reference of the file as a duplicate, and the import log that the
dialog shows says so ("3 duplicate reference(s) imported.")."""

import os
import shutil
import sys
import tempfile

from import_dialog import TITLE, box_text, close_import, copy_filter, copy_sample, message_box, open_import, \
    start_import
from screen import Screen, fail, framed

VELLICOR = os.environ["VL_VELLICOR"]
RECORDS = ("TY  - JOUR\r\nAU  - Roe, Ann\r\nPY  - 2005\r\nTI  - A titled paper\r\nJO  - Journal of Ice\r\n"
           "ER  - \r\n\r\nTY  - BOOK\r\nAU  - Poe, Bob\r\nPY  - 2011\r\nTI  - Another book\r\n"
           "PB  - Example Press\r\nER  - \r\n\r\nTY  - THES\r\nAU  - Doe, Cat\r\nPY  - 2014\r\n"
           "TI  - Groundwater recharge\r\nPB  - University of Arizona\r\nER  - \r\n")


def shown_log(d):
    top = d.window(TITLE)
    return "\n".join(r.get("text") or "" for r in d.inside(top)) if top else ""


def import_once(s, text_file, filter_file, first):
    d, top = open_import(s)
    # The second time the dialog keeps the filter and the file of the first.
    if first:
        start_import(s, d, top, filter_file, text_file)
    else:
        start_import(s, d, top)
    if not first:
        # The references of the first import are still on the Imported tab: clear them.
        def clear_button(d):
            return [r for r in d.find(**{"class": "CButton"}) if r["visible"] and "Clear" in (r.get("text") or "")]
        d = s.wait_for(lambda d: clear_button(d) and d, "the previous-import question")
        s.click_on(clear_button(d)[0])
    d = s.wait_for(lambda d: "successfully" in box_text(d) and d, "the import's closing message", seconds=60)
    s.key("Return")
    # The log's last line, so that the whole summary is there.
    d = s.wait_for(lambda d: not message_box(d) and "*** Import successfully completed. ***" in shown_log(d)
                   and d, "the whole import log in the dialog", seconds=60)
    log = shown_log(d)
    close_import(s, d)
    return log, d


def main():
    passed = 0
    # The dialog's log shows its first 400 characters in the widget dump: short paths keep
    # the whole summary inside them.
    short = tempfile.mkdtemp(prefix="vl-", dir="/tmp")
    try:
        with Screen("import_twice") as s:
            db = copy_sample(short, "T")
            filter_file = copy_filter(short)
            text_file = os.path.join(short, "t.txt")
            with open(text_file, "w", newline="") as f:
                f.write(RECORDS)
            s.run([VELLICOR, db])
            s.wait_for(framed, "the main window")

            log, d = import_once(s, text_file, filter_file, True)
            if "3 reference(s) imported out of 3" not in log or "duplicate" in log:
                fail(f"the first import logged:\n{log}", d)
            passed += 1

            log, d = import_once(s, text_file, filter_file, False)
            if "3 reference(s) imported out of 3" not in log or "3 duplicate reference(s) imported." not in log:
                fail(f"the second import logged:\n{log}", d)
            passed += 1
    finally:
        shutil.rmtree(short, ignore_errors=True)
    print(f"{passed} passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
