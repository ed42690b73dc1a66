"""The tagged-file dispatcher's two windows as a person meets them, shown by the
dispatcher's show program: the chooser "Choose Destination" lists the destinations sorted,
with the remembered one selected and every button's text whole, and a double-click on an
entry chooses it; the progress window of a slow transfer comes up with its bar, a Stop
button that ends the transfer and the wait cursor over the program while it is up, while a transfer already past a fifth at half a second never
shows a window."""

import os
import time

from screen import SLOW, Screen, ScreenError, build_program, check, skip_unless_built

SHOW = build_program("tools", "dispatcher", "pombix_show")


def wait_exit(s, prog, text):
    try:
        prog.proc.wait(timeout=30 * SLOW)
    except Exception:
        raise ScreenError(f"the show program did not end; its log:\n{s.log(prog)}")
    check(text in s.log(prog), f"the show program's log lacks {text!r}:\n{s.log(prog)}")


def settled(s, title):
    """The dump once the window with this title is up and the window manager has placed it
    (two dumps in a row give it the same place), so that clicks land where the dump says."""
    seen = {}

    def steady(d):
        top = d.window(title)
        place = top and (top["x"], top["y"], top["w"], top["h"])
        same = place and seen.get("place") == place
        seen["place"] = place
        return d if same else None

    return s.wait_for(steady, f"the window {title!r} to settle")


skip_unless_built(SHOW)

passed = 0
with Screen("dispatcher_windows") as s:
    # The chooser: four destinations, "Vellicor" remembered.
    prog = s.run([SHOW, "chooser"])
    d = settled(s, "Choose Destination")
    inner = d.inside(d.window("Choose Destination"))
    names = inner.one(kind="widget", id=1000)
    check(names and names["visible"] and names["h"] > 40, "the list of destinations", d)
    buttons = [r for r in inner.find(kind="widget", qt="QPushButton") if r["visible"]]
    check(sorted(b["text"].replace("&", "") for b in buttons) == ["Cancel", "OK"], "OK and Cancel", d)
    check(all(b.get("fits", True) for b in buttons), "a button's text is cut off", d)
    label = inner.one(kind="widget", text="Export to:")
    check(label and label["visible"], "the label over the list", d)
    # The sorted list starts with Quiverly: a click selects it, a double-click chooses it.
    s.click(names["x"] + 30, names["y"] + 8)
    s.click(names["x"] + 30, names["y"] + 8, repeat=2)
    wait_exit(s, prog, "OK Quiverly")
    passed += 1

    # A slow transfer: the window comes up, and Stop ends the transfer.
    prog = s.run([SHOW, "progress"])
    d = settled(s, "Exporting...")
    inner = d.inside(d.window("Exporting..."))
    stop = inner.one(kind="widget", qt="QPushButton")
    check(stop and stop["text"].replace("&", "") == "Stop" and stop.get("fits", True), "the Stop button", d)
    bar = inner.one(kind="widget", id=2354)
    check(bar and bar["visible"] and bar["w"] > 3 * stop["w"], "the progress bar beside Stop", d)
    check(d.window("Exporting...").get("cursor") == "wait", "the wait cursor while the window is up", d)
    s.click_on(stop)
    wait_exit(s, prog, "stopped at")
    passed += 1

    # Already past a fifth at the half second: no window, from start to well past it.
    prog = s.run([SHOW, "progress", "past"])
    end = time.monotonic() + 3 * SLOW
    while time.monotonic() < end:
        d = s.dump(prog)
        check(not d.window("Exporting..."), "the window of a quick transfer came up", d)
    passed += 1

print(f"{passed} passed, 0 failed")
