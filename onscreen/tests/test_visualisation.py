"""Data Visualization as a person uses it, with a visualisation program registered for
VUZ files: the tool bar's button hands the whole list (one row chosen) to the program as
VUZ text. (Too few chosen rows are refused in the headless test.)"""

import os
import sys
import time

from screen import Screen, active_frame, fail, toolbar_button

VELLICOR = os.environ["VL_VELLICOR"]
VISUALIZE = 40161
TITLES = ("Keeping a reference library in order", "Importing tagged records without losing fields")


def register_program(home):
    """A program that takes the "Visualize" action of VUZ files: it keeps a copy."""
    apps = os.path.join(home, "data", "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(apps, "viz.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Viz\nExec=true %f\n"
                "MimeType=application/x-vuz;\nActions=Visualize;\n\n"
                f"[Desktop Action Visualize]\nName=Visualize\nExec=cp %f {home}/handed.vuz\n")
    return os.path.join(home, "handed.vuz")


def main():
    passed = 0
    with Screen("visualisation") as s:
        handed = register_program(s.home)
        s.run([VELLICOR])
        d = s.wait_for(lambda d: active_frame(d) == "CRefListGridFrame" and toolbar_button(d, VISUALIZE)["enabled"] and d,
                       "Data Visualization offered")
        # The tool bars settle after the window comes up: the button where it stays.
        where = None
        while where != (toolbar_button(d, VISUALIZE)["x"], toolbar_button(d, VISUALIZE)["y"]):
            where = (toolbar_button(d, VISUALIZE)["x"], toolbar_button(d, VISUALIZE)["y"])
            time.sleep(0.5)
            d = s.dump()
        s.click_on(toolbar_button(d, VISUALIZE))
        deadline = time.time() + 20
        while not os.path.exists(handed) and time.time() < deadline:
            time.sleep(0.2)
        if not os.path.exists(handed):
            fail("the program was not handed a file", s.dump())
        time.sleep(0.5)
        text = open(handed, encoding="latin-1").read()
        for title in TITLES:
            if title not in text:
                fail(f"the handed file lacks {title!r}:\n{text[:2000]}")
        passed += 1

    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
