"""References dragged out of the reference list into another program: a press on the
selected row and a move of the mouse onto another program's window drop the reference
there as the clipboard would carry it, formatted by the clipboard style as text, RTF and
HTML, with the program's own list format beside."""

import os
import time

from screen import Screen, click_first_reference, fail, start_framed_list

DROPTARGET = os.environ.get("VL_DROPTARGET")


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


def main():
    if not DROPTARGET:
        print("no drop target program; skipped")
        raise SystemExit(77)
    with Screen("list_drag") as s:
        main_prog, d = start_framed_list(s)
        s.resize("Vellicor", 1100, 900)
        dropped = os.path.join(s.dir, "dropped")
        other = s.run([DROPTARGET, dropped])
        target = s.window_id("Drop Target", other)
        s.xdotool("windowmove", target, 1180, 300)
        d = s.wait_for(lambda d: (g := d.one(**{"class": "CRefListGridView"})) and g["x"] + g["w"] < 1180 and d,
                       "the list beside the other program", prog=main_prog)
        x, y = click_first_reference(s, d, main_prog)
        s.shot(os.path.join(s.dir, "before.png"))
        # The drag: press on the selected row, move in steps onto the other window, release.
        s.move_to(x, y)
        s.pause_after_click()
        s.xdotool("mousedown", 1)
        for step in range(1, 21):
            s.move_to(x + (1380 - x) * step // 20, y + (450 - y) * step // 20)
            time.sleep(0.05)
        s.xdotool("mouseup", 1)
        for _ in range(50):
            if os.path.exists(os.path.join(dropped, "done")):
                break
            time.sleep(0.2)
        else:
            fail("the other program received no drop", s.dump(main_prog))
        text = read(os.path.join(dropped, "text_plain"))
        rtf = read(os.path.join(dropped, "text_rtf"))
        html = read(os.path.join(dropped, "text_html"))
        if not text.strip() or "\t" in text:
            fail(f"the dropped text is not the formatted reference: {text[:200]!r}")
        if not rtf.startswith("{\\rtf"):
            fail(f"the drop carries no RTF: {rtf[:80]!r}")
        words = [w for w in text.replace(".", " ").split() if len(w) > 6 and w.isalpha()][:3]
        if not words or not all(w in rtf and w in html for w in words):
            fail(f"RTF and HTML do not carry the text {words}")
        own = [n for n in os.listdir(dropped) if n.startswith("application_x-vellicor-")]
        if not own:
            fail(f"the program's own list format is missing: {os.listdir(dropped)}")
        print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
