"""The web edition's login dialog as a person meets it: both fields, the Sign Up link and the
buttons readable inside the dialog, the remembered e-mail address filled in, the password
masked (the widget dump never shows it), and OK handing both entries back."""

import sys

from screen import (Screen, all_passed, build_program, check, click_in_window_until, contains, skip_unless_built,
                    start_preview)

PREVIEW = build_program("addin", "webclient", "login_preview")


def main():
    skip_unless_built(PREVIEW)
    with Screen("web_login") as s:
        prog, d, top = start_preview(s, PREVIEW, "ann@example.org", "Quiverly Web Login",
                                     lambda d: d.one(kind="widget", qt="QPushButton", text="OK"), "the login dialog")
        edits = sorted(d.find(kind="widget", qt="QLineEdit"), key=lambda r: r["y"])
        check(len(edits) == 2, f"two edit fields, found {len(edits)}", d)
        user, password = edits
        check(user["text"] == "ann@example.org", f"the e-mail address: {user}", d)
        for text in ("E-mail address:", "Password:", "for an account - it's fast and easy!"):
            label = d.one(kind="widget", qt="QLabel", text=text)
            check(label and label["fits"] and contains(top, label), f"the label {text!r}", d)
        for text in ("OK", "Cancel", "Sign Up"):
            button = d.one(kind="widget", qt="QPushButton", text=text)
            check(button and button["fits"] and button["enabled"] and contains(top, button), f"the {text} button", d)
        # The password field gets the focus, then the password is typed.
        def password_field(d):
            return sorted(d.find(kind="widget", qt="QLineEdit"), key=lambda r: r["y"])[1]

        click_in_window_until(s, prog, "Quiverly Web Login", password_field,
                              lambda d: password_field(d).get("focus"), "the password field's focus")
        s.type("s3cret pw")
        d = s.dump(prog)
        shown = [r for r in d.find(kind="widget", qt="QLineEdit") if "s3cret" in (r["text"] or "")]
        check(not shown, "the password shows in the dump", d)
        s.answered(prog, d.one(kind="widget", qt="QPushButton", text="OK"), 10, "the dialog to close after OK",
                   "ok ann@example.org 9", "the preview's answer")
    return all_passed()


if __name__ == "__main__":
    sys.exit(main())
