"""The configuration utility's wizard as a person meets it: every page with the program's
icon, the picture at its left and its title in bold; the Welcome page with its two
choices and a greyed Back, Next to Select Components and Back again, Cancel with Resume
keeping the page and Exit ending the program without any action in its log; a second run
removes the components through Welcome and Finish. A maximise request leaves the fixed-size
page whole."""

import os

from screen import SLOW, Screen, build_program, check, skip_unless_built

CONFIG = build_program("bin", "vellicorconfig")
TITLE = "Vellicor Configuration"


def widget(d, text):
    """The control whose text is `text` (the dump shows texts without their '&' marks)."""
    return d.one(kind="widget", text=text.replace("&", ""))


def page_with(s, prog, text):
    """The dump once the page showing `text` is up and the window manager has placed it (two
    dumps in a row give it the same place), so that clicks land where the dump says."""
    seen = {}

    def steady(d):
        w = widget(d, text)
        if not (w and w["visible"]):
            return None
        place = (w["x"], w["y"])
        same = seen.get("place") == place
        seen["place"] = place
        return d if same else None

    return s.wait_for(steady, f"the page with {text!r}", prog=prog)


def pictured(d, title):
    """The page shows its icon, the picture filling the frame at its left and `title` in
    bold."""
    top = d.window(TITLE)
    check(top and top.get("icon"), "the page has the program's icon", d)
    pictures = [w for w in d.find(kind="widget") if w.get("picture") and w["visible"] and TITLE in w["top"]]
    check(len(pictures) == 1, "one picture on the page", d)
    p = pictures[0]
    pw, ph = (int(n) for n in p["picture"].split("x"))
    check(abs(p["x"] - top["x"]) < 20 and p["w"] < top["w"] / 2 and p["h"] > top["h"] / 2,
          "the picture stands at the left of the page", d)
    check(pw > 40 and ph > 80 and p["w"] - pw < 8 and p["h"] - ph < 8, "the picture fills its frame", d)
    t = widget(d, title)
    check(t and t.get("bold") and t.get("fits", True), f"the title {title!r} in bold, whole", d)


def log_text(tmp):
    path = os.path.join(tmp, "Vellicor 12 Config.log")
    with open(path, "rb") as f:
        return f.read().decode("utf-16")


skip_unless_built(CONFIG)

passed = 0
with Screen("config_wizard") as s:
    tmp = os.path.join(s.home, "tmp")
    os.makedirs(tmp, exist_ok=True)
    env = {"TMPDIR": tmp}

    prog = s.run([CONFIG], env=env)
    d = page_with(s, prog, "&Configure Vellicor components for me.")
    top = d.window(TITLE)
    for text in ("&Configure Vellicor components for me.", "&Remove all Vellicor components for me.",
                 "&Next >", "Cancel", "< &Back"):
        w = widget(d, text)
        check(w and w["visible"] and w.get("fits", True), f"{text!r} shown whole", d)
    check(not widget(d, "< &Back")["enabled"], "Back is greyed on the first page", d)
    pictured(d, "Welcome to the Vellicor \nConfiguration Utility")
    s.shot(os.path.join(s.home, "config-welcome.png"))

    # A maximise request: the page keeps its size and every button.
    s.maximise(TITLE, prog)
    d = page_with(s, prog, "&Next >")
    after = d.window(TITLE)
    check(abs(after["w"] - top["w"]) < 40 and widget(d, "Cancel")["visible"], "the page stays whole", d)
    pictured(d, "Welcome to the Vellicor \nConfiguration Utility")
    passed += 1

    s.key("Return")  # Next (the default button)
    d = page_with(s, prog, "Select Components")
    check(not widget(d, " Use Vellicor as default citation manager")["enabled"],
          "the citation manager is greyed without its word processor", d)
    pictured(d, "Select Components")
    s.click_on(widget(d, "< &Back"))
    d = page_with(s, prog, "&Configure Vellicor components for me.")
    s.key("Return")
    d = page_with(s, prog, "Select Components")
    passed += 1

    # Cancel, Resume: the page stays; Cancel, Exit: the program ends and nothing was done.
    s.click_on(widget(d, "Cancel"))
    d = page_with(s, prog, "&Resume")
    s.click_on(widget(d, "&Resume"))
    d = s.wait_for(lambda d: not widget(d, "&Resume") and widget(d, "Select Components") and d,
                   "the confirmation to close", prog=prog)
    s.key("Escape")
    d = page_with(s, prog, "E&xit")
    s.click_on(widget(d, "E&xit"))
    s._until(lambda: prog.proc.poll() is not None, 10 * SLOW, "the program to end after Exit")
    text = log_text(tmp)
    check("Running Vellicor Configuration Utility" in text and "Action:" not in text,
          f"the start lines and no action line:\n{text}")
    passed += 1

    # Remove: Welcome, Next, then the Finish page ends the program.
    prog = s.run([CONFIG], env=env)
    d = page_with(s, prog, "&Remove all Vellicor components for me.")
    s.click_on(widget(d, "&Remove all Vellicor components for me."))
    s.click_on(widget(d, "&Next >"))
    d = page_with(s, prog, "Vellicor Configuration has been Completed.")
    pictured(d, "Vellicor Configuration has been Completed.")
    s.click_on(widget(d, "&Finish"))
    s._until(lambda: prog.proc.poll() is not None, 10 * SLOW, "the program to end after Finish")
    check("Action: Remove Vellicor components for current user." in log_text(tmp), "the removal was logged")
    passed += 1

print(f"{passed} passed, 0 failed")
