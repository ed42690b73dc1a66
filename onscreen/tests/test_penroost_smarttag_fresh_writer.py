"""The smart tag's verb pressed in Writer on an account where the main program has never run (no
program, no registration of it): the add-in says the program is not available and to start it,
in a box that shows the whole message, and Writer runs on. With VL_ONSCREEN_SHOTS set to a
folder, the screenshot is kept there."""

import os
import sys

from screen import Screen, adopt_child, end_if_running, fail
from penroost_writer import titled, wait_text
from writer_office import CITED_DOC, run_with_office, send_to_dialog, start_office_on_copy


def main():
    return run_with_office(run, "penroost-smarttag-")


def run(office_dir):
    with Screen("penroost_smarttag_fresh_writer") as s:
        shots = os.environ.get("VL_ONSCREEN_SHOTS", s.dir)
        port, launcher = start_office_on_copy(s, office_dir, CITED_DOC, "Cited.docx")
        wait_text(s, port, lambda t: "{" in t, "Writer did not open the document", seconds=120)
        office = adopt_child(s, launcher, "soffice.bin", seconds=60)
        send = send_to_dialog(s, port, "vnd.vellicor.penroost:SmartTagFormat")
        try:
            d = s.wait_for(lambda d: d.one(kind="widget", qt="QMessageBox", visible=True) and d,
                           "the add-in's message", prog=office, seconds=60)
            s.shot(os.path.join(shots, "smarttag-fresh-account.png"))
            box = d.one(kind="widget", qt="QMessageBox", visible=True)
            labels = [r for r in d.inside(box) if r.get("qt") == "QLabel" and r.get("text")]
            shown = " ".join(r["text"] for r in labels)
            if "not available" not in shown or "Start " not in shown:
                fail(f"the message reads {shown!r}", d)
            # Every label lies inside the box: nothing of the message is cut off.
            for r in labels:
                if r["x"] + r["w"] > box["x"] + box["w"] or r["y"] + r["h"] > box["y"] + box["h"]:
                    fail(f"the label {r['text']!r} runs out of its box {box}", d)
            s.key("Return")
            s._until(lambda: not titled(s, office, "Vellicor 12"), 60, "the message closed")
            send.wait(timeout=60)
        finally:
            end_if_running(send)
        if office.proc.poll() is not None:
            fail("Writer ended after the message")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
