"""The main status bar's lock-key panes follow the keys: CAP lights while Caps Lock
is on and greys again when it is turned off, NUM the same with Num Lock."""

import os
import sys

from screen import Screen, ScreenError

VELLICOR = os.environ["VL_VELLICOR"]


def pane(d, name):
    """The lock-key pane of the main window's status bar."""
    top = d.window("Vellicor")
    rows = [r for r in d.inside(top) if r["qt"] == "QLabel" and r["visible"] and r["text"] == name]
    return rows[-1] if rows else None


def lit(name, on):
    return lambda d: (p := pane(d, name)) is not None and p["enabled"] == on and d


def main():
    passed = 0
    with Screen("lock_keys") as s:
        s.run([VELLICOR])
        d = s.wait_for(lambda d: pane(d, "CAP") and pane(d, "NUM") and d, "the lock-key panes")
        for name, key in (("CAP", "Caps_Lock"), ("NUM", "Num_Lock")):
            start = pane(d, name)["enabled"]
            s.activate("Vellicor")
            s.key(key)
            d = s.wait_for(lit(name, not start), f"{name} to {'grey' if start else 'light'} after {key}")
            s.key(key)
            d = s.wait_for(lit(name, start), f"{name} back as it was after {key} again")
            passed += 1
        if pane(d, "SCRL") is None:
            raise ScreenError("the status bar has no SCRL pane\n" + d.summary()[:8000])
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
