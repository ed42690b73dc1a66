"""The reference list's commands as a person uses them: a dialog of the list leaves the
list in front when it closes, though another window was used before; Duplicate (Ctrl+D)
shows the fields that hold data and opens the copy in an editor window of its own;
Print Setup chooses a PDF file, and the bibliography printed after it is written
there."""

import os
import subprocess
import time

from screen import Screen, active_frame, click_first_reference, fail, fail_unless_enabled, start_framed_list, sub_window

DUPLICATE, SPELL_CHECK, PRINT_SETUP = 40079, 40126, 57606

ENABLED = {"Edit": [DUPLICATE], "Tools": [SPELL_CHECK], "File": [PRINT_SETUP]}


def main():
    passed = 0
    with Screen("list_commands") as s:
        _, d = start_framed_list(s)
        fail_unless_enabled(d, ENABLED)
        passed += 1

        # The term manager used, then the list: the list's dialog hands back to the list.
        s.activate("Vellicor")
        s.key("alt+w")
        s.wait_for(lambda d: d.one(kind="widget", qt="QMenu", depth=0, visible=True), "the Window menu")
        s.key("v")
        s.wait_for(lambda d: active_frame(d) == "CBrowserFrame", "the term manager in front")
        s.key("alt+w")
        s.wait_for(lambda d: d.one(kind="widget", qt="QMenu", depth=0, visible=True), "the Window menu")
        s.key("l")
        s.wait_for(lambda d: active_frame(d) == "CRefListGridFrame", "the list in front")
        s.key("ctrl+l")
        s.wait_for(lambda d: d.window("Bibliography Setup"), "the bibliography set-up sheet")
        s.activate("Bibliography Setup")
        s.key("Escape")
        d = s.wait_for(lambda d: not d.window("Bibliography Setup") and d, "the set-up sheet closed")
        # The window's activation settles over a few dumps; the list stays in front in each.
        for _ in range(5):
            d = s.dump()
            if active_frame(d) != "CRefListGridFrame":
                fail(f"closing the list's dialog brought {active_frame(d)} forward", d)
        passed += 1

        # Duplicate of the first reference with Ctrl+D.
        click_first_reference(s, d)
        s.key("ctrl+d")
        d = s.wait_for(lambda d: d.window("Duplicate Reference") and d, "the Duplicate Reference dialog")
        s.shot(os.path.join(s.dir, "duplicate.png"))
        listed = d.one(kind="widget", id=1061)
        if not listed or not listed["visible"]:
            fail("the dialog shows no field list", d)
        s.activate("Duplicate Reference")
        s.key("Return")
        d = s.wait_for(lambda d: (f := sub_window(d, "CRefEditFrame")) and f.get("active") and d,
                       "the duplicate in an editor window")
        s.shot(os.path.join(s.dir, "duplicate-editor.png"))
        editors = [r for r in d.find(**{"class": "CRefEditGrid"}) if r.get("visible") and r["h"] > 400]
        if not editors:
            fail("the editor window shows no reference grid", d)
        passed += 1

        # Print Setup: a PDF file instead of the printer.
        pdf = os.path.join(s.dir, "setup.pdf")
        s.activate("Vellicor")
        s.key("alt+f")
        s.wait_for(lambda d: d.one(kind="widget", qt="QMenu", depth=0, visible=True), "the File menu")
        s.key("u")
        d = s.wait_for(lambda d: d.window("Print Setup") and d, "the Print Setup dialog")
        s.shot(os.path.join(s.dir, "printsetup.png"))
        combo = next((r for r in d.find(kind="widget", qt="QComboBox") if r.get("visible")), None)
        if not combo:
            fail("the dialog has no printer list", d)
        s.activate("Print Setup")
        # The printer list has the focus: its last entry is the PDF file.
        s.key("End")
        s.key("Tab")
        s.type(pdf)
        s.shot(os.path.join(s.dir, "printsetup-pdf.png"))
        s.key("Return")
        s.wait_for(lambda d: not d.window("Print Setup"), "the Print Setup dialog closed")
        # Print: the set-up sheet, then the print dialog offers the PDF file chosen.
        s.activate("Vellicor")
        s.key("F2")
        s.key("ctrl+p")
        d = s.wait_for(lambda d: d.window("Bibliography Setup") and d, "the bibliography set-up sheet")
        ok = d.inside(d.window("Bibliography Setup")).one(kind="widget", text="OK")
        if not ok:
            fail("the set-up sheet has no OK button", d)
        s.activate("Bibliography Setup")
        s.click_on(ok)
        d = s.wait_for(lambda d: d.window("Print") and not d.window("Bibliography Setup") and d,
                       "the print dialog")
        s.shot(os.path.join(s.dir, "print.png"))
        s.activate("Print")
        s.key("Return")
        for _ in range(50):
            if os.path.exists(pdf) and os.path.getsize(pdf) > 0:
                break
            time.sleep(0.2)
        if not os.path.exists(pdf):
            fail("printing wrote no PDF file where Print Setup said", s.dump())
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, timeout=20).stdout
        if "Keeping a reference library in order" not in text:
            fail(f"the PDF does not hold the bibliography: {text[:300]!r}")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    main()
