"""Getting references out of the reference list as a person does: the menu entries of
the built output commands are enabled with the list open, Copy puts the formatted
references on the desktop's clipboard where another program reads them as text and as
RTF, and Print Preview opens the bibliography set-up sheet with a style chosen."""

import os
import subprocess
import time

from screen import Screen, click_first_reference, fail, fail_unless_enabled, start_framed_list


# Command ids of the entries that must be enabled while a database's list is active.
ENABLED = {
    "File": [40112, 57607, 57609, 40121],
    "Edit": [57634],
    "Tools/Bibliography": [7116],
    "Tools/Batch Operations": [40037, 40110, 40141],
}


def clipboard(s, target):
    r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target], env=s.env,
                       capture_output=True, timeout=10)
    return r.stdout.decode("utf-8", "replace") if r.returncode == 0 else ""


def main():
    passed = 0
    with Screen("list_output") as s:
        _, d = start_framed_list(s)

        fail_unless_enabled(d, ENABLED)
        passed += 1

        # Copy of the first reference: the desktop's clipboard offers it formatted.
        click_first_reference(s, d)
        s.key("ctrl+c")
        rtf = text = ""
        for _ in range(50):
            rtf, text = clipboard(s, "text/rtf"), clipboard(s, "UTF8_STRING")
            if rtf and text:
                break
            time.sleep(0.2)
        if not rtf.startswith("{\\rtf"):
            fail(f"the clipboard holds no RTF: {rtf[:80]!r}")
        if not text.strip() or "\t" in text:
            fail(f"the clipboard's text is not the formatted reference: {text[:200]!r}")
        words = [w for w in text.split() if len(w) > 5][:3]
        if not words or not all(w in rtf for w in words if w.isalpha()):
            fail(f"the RTF does not carry the text {words}: {rtf[:300]!r}")
        passed += 1
        s.shot(os.path.join(s.dir, "list.png"))

        # Print Preview from the menu: the set-up sheet.
        s.key("alt+f")
        s.wait_for(lambda d: d.one(kind="widget", qt="QMenu", depth=0, visible=True), "the File menu")
        s.key("v")
        d = s.wait_for(lambda d: d.window("Bibliography Setup") and d, "the bibliography set-up sheet")
        s.shot(os.path.join(s.dir, "setup.png"))
        # The sheet starts from a style, so that OK alone gives the bibliography.
        style = d.one(kind="widget", id=7263)
        if not style or not style.get("text"):
            fail("the set-up sheet offers no output style", d)
        s.activate("Bibliography Setup")
        s.key("Escape")
        s.wait_for(lambda d: not d.window("Bibliography Setup"), "the set-up sheet closed")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    main()
