"""The reference list's first appearance with no place stored for it, as a person sees it:
the list window, its title and status bar included, covers the main window's window area
exactly (not past its bottom or right), at the main window's default size and when the
main window starts maximised; maximised, the list fills the area too. The main window at
its default size stands on the screen, its status bar included."""

import os
import re
import sys

from screen import Screen, contains, main_window_on_screen, maximise_sub_window, start_at_list, sub_window

FRAME = "CRefListGridFrame"


def area_of(d, sub):
    """The window area's viewport a sub-window lies in: the row its own row hangs from."""
    rows = d.rows
    i = next(k for k, r in enumerate(rows) if r is sub)
    return next(r for r in reversed(rows[:i]) if r["kind"] == "widget" and r["depth"] == sub["depth"] - 1)


def fill_checks(d, maximised=False):
    """The list window over the whole window area, its status bar at the area's bottom."""
    sub = sub_window(d, FRAME)
    area = area_of(d, sub)
    # Its own status bar: the widest inside it (other windows' lie behind it, narrower).
    status = sorted((r for r in d if r.get("class") == "CStatusBar" and r["visible"] and contains(sub, r)),
                    key=lambda r: -r["w"])
    geo = f'{sub["w"]}x{sub["h"]}+{sub["x"]}+{sub["y"]} over the area {area["w"]}x{area["h"]}+{area["x"]}+{area["y"]}'
    yield bool(sub.get("maximized")) == maximised, f"the list window {'' if maximised else 'not '}maximised"
    yield (sub["x"], sub["y"]) == (area["x"], area["y"]), f"the list window at the area's top left ({geo})"
    yield sub["w"] == area["w"], f"the list window as wide as the area ({geo})"
    yield sub["h"] == area["h"], f"the list window as high as the area ({geo})"
    yield bool(status) and status[0]["y"] + status[0]["h"] <= area["y"] + area["h"], \
        "the list's status bar inside the area"
    yield bool(status) and area["y"] + area["h"] - (status[0]["y"] + status[0]["h"]) <= 12, \
        "the list's status bar at the area's bottom"


def settings_path(s):
    return os.path.join(s.home, "config", "Vellicor", "user.settings")


def forget_list_place(s):
    """Removes the list window's stored place from the settings file, as on a first start."""
    path = settings_path(s)
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    kept, section, removed = [], None, 0
    for line in text.splitlines(keepends=True):
        if m := re.match(r"\s*\[(.*)\]\s*$", line):
            section = m.group(1)
        if section is not None and section.endswith("ReferenceList") and line.startswith('"WindowInfo"='):
            removed += 1
            continue
        kept.append(line)
    if not removed:
        raise AssertionError(f"no place of the list window in {path}:\n{text[:3000]}")
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write("".join(kept))


def exit_program(s):
    main = s.programs[-1]
    s.activate("Vellicor")
    s.key("alt+f")
    s.click_on(s.wait_for(lambda d: d.one(kind="action", menu="(popup)", cmd=57665), "the File menu"))
    s.wait_until(lambda: main.proc.poll() is not None, "the program to end on File > Exit")


def main():
    passed = 0
    with Screen("list_fill") as s:
        # A first start: the main window at its default size.
        start_at_list(s)
        sw, sh = s.screen_size()
        s.wait_checked(lambda d: list(fill_checks(d)) + list(main_window_on_screen(d, sw, sh)),
                       "the list filling the window area of a main window on the screen")
        s.shot(os.path.join(s.dir, "default.png"))
        passed += 1

        d = maximise_sub_window(s, FRAME, "list window")
        s.wait_checked(lambda d: fill_checks(d, maximised=True), "the maximised list filling the window area")
        s.shot(os.path.join(s.dir, "list-maximised.png"))
        passed += 1

        # The main window maximised and left so; the list's place forgotten: the next start
        # fills the maximised main window's area.
        s.maximise("Vellicor")
        s.wait_for(lambda d: d.window("Vellicor")["w"] > sw - 40, "the maximised main window")
        exit_program(s)
        forget_list_place(s)
        start_at_list(s)
        d = s.wait_checked(lambda d: [(d.window("Vellicor")["w"] > sw - 40, "the main window maximised")]
                           + list(fill_checks(d)), "the list filling the maximised main window's area")
        s.shot(os.path.join(s.dir, "main-maximised.png"))
        passed += 1
    print(f"{passed} passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
