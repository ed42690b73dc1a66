"""Penroost > Return to Word (Alt+0) on a real screen: the add-in names its word processor's
window and the main program restores it from the task bar and brings it to the front. A
stand-in add-in on the screen's bus names the window of another program (minimised first),
since the office installed here draws no window of its own."""

import os
import subprocess
import sys
import time

from screen import Screen, ScreenError, framed, sub_window

VELLICOR = os.environ["VL_VELLICOR"]
DROPTARGET = os.environ.get("VL_DROPTARGET")
BUILD = os.path.dirname(os.environ["VL_ONSCREEN_DIR"])
STAND_IN = os.path.join(BUILD, "app", "vellicor", "addin_stand_in")
RETURN_TO_WORD = 40200


def return_enabled(d):
    button = next((b for b in d.toolbar_buttons() if b["cmd"] == RETURN_TO_WORD), None)
    return button is not None and button["enabled"] and d


def active_window(s):
    r = subprocess.run(["xdotool", "getactivewindow"], env=s.env, capture_output=True, text=True)
    return r.stdout.strip()


def wait(cond, what, seconds=30):
    end = time.monotonic() + seconds
    while not cond():
        if time.monotonic() > end:
            raise ScreenError(f"timed out waiting for {what}")
        time.sleep(0.2)


def main():
    if not DROPTARGET or not os.path.exists(STAND_IN):
        print("no other program or no stand-in add-in; skipped")
        return 77
    with Screen("penroost_return") as s:
        app = s.run([VELLICOR])
        s.wait_for(lambda d: sub_window(d, "CRefListGridFrame") and framed(d), "the reference list", prog=app)
        other = s.run([DROPTARGET, os.path.join(s.dir, "dropped")])
        window = s.window_id("Drop Target", other)
        s.xdotool("windowminimize", window)
        wait(lambda: window not in s.window_ids(other), "the other program's window minimised")
        s.run([STAND_IN], env={"ADDIN_STAND_IN_WINDOW": window})
        # The toolbar shows the new state at the program's next idle time, after the person's
        # next input: a click on the empty workspace beside the list.
        s.activate("Vellicor", app)

        def enabled_after_a_click(d):
            s.click(1300, 800)
            return return_enabled(d)

        s.wait_for(enabled_after_a_click, "Return to Word enabled while the add-in runs", prog=app, seconds=60)
        s.activate("Vellicor", app)
        s.key("alt+0")
        wait(lambda: window in s.window_ids(other) and active_window(s) == window,
             "the word processor's window restored and in front")
        s.shot(os.path.join(os.environ.get("VL_ONSCREEN_SHOTS", s.dir), "penroost-return.png"))
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
