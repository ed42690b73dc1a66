"""The Instant Formatting page as a person meets it: off, with Settings greyed; Turn On
switches the text, the button and Settings; the settings dialog shows the interval with its
seconds, the product's name in a caption that fits, and OK hands a new interval back to
the page. The switch counts even when the sheet is cancelled."""

import sys

from screen import (Screen, all_passed, build_program, check, click_in_window_until, contains, skip_unless_built,
                    start_preview)

PREVIEW = build_program("addin", "dialogs", "dialogs_preview")


def button(d, text):
    return d.one(kind="widget", qt="QPushButton", text=text)


def main():
    skip_unless_built(PREVIEW)
    with Screen("addin_instant_page") as s:
        prog, d, top = start_preview(s, PREVIEW, "instantpage", "Format Bibliography",
                                     lambda d: button(d, "Turn On"), "the page")
        status = d.one(kind="widget", qt="QLabel", text_has="currently off.")
        check(status and status["fits"] and contains(top, status), "the off text", d)
        check(not button(d, "Settings...")["enabled"], "Settings greyed while off", d)

        d = click_in_window_until(s, prog, "Format Bibliography", lambda d: button(d, "Turn On"),
                                  lambda d: button(d, "Turn Off") and button(d, "Settings...")["enabled"],
                                  "the page on")
        check(d.one(kind="widget", qt="QLabel", text_has="currently on."), "the on text", d)

        d = click_in_window_until(s, prog, "Format Bibliography", lambda d: button(d, "Settings..."),
                                  lambda d: d.window("Instant Formatting Settings"), "the settings dialog")
        settings = d.window("Instant Formatting Settings")
        check("%ls" not in settings["text"], f"the caption {settings['text']!r}", d)
        for text in ("Scan for temporary citations every:", "seconds", "Check for citation changes"):
            w = d.one(kind="widget", text=text)
            check(w and w["fits"] and contains(settings, w), f"the control {text!r}", d)
        interval = d.one(kind="widget", qt="QLineEdit", text="5")
        check(interval and interval["enabled"], "the interval field with 5", d)
        click_in_window_until(s, prog, "Instant Formatting Settings",
                              lambda d: d.one(kind="widget", qt="QLineEdit"),
                              lambda d: d.one(kind="widget", qt="QLineEdit").get("focus"), "the interval's focus")
        s.key("ctrl+a", "BackSpace")
        s.type("90")
        d = s.wait_for(lambda d: d.one(kind="widget", qt="QLineEdit", text="90") and d, "the new interval", prog=prog)
        ok = [b for b in d.find(kind="widget", qt="QPushButton", text="OK") if contains(settings, b)]
        s.click_on(ok[0])
        d = s.wait_for(lambda d: not d.window("Instant Formatting Settings") and d, "the settings closed", prog=prog)
        s.answered(prog, button(d, "Cancel"), 10, "the sheet to close", "1 1 1 90", "the page's values")
    return all_passed()


if __name__ == "__main__":
    sys.exit(main())
