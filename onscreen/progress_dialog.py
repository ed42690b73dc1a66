"""The add-in's shared progress dialog as the on-screen tests check it: its status line, bar
and Cancel button inside the dialog and readable, and Cancel pressed until the program that
showed it ends."""

from screen import Screen, ScreenError, check, contains, skip_unless_built


def check_progress_dialog(s, prog, status_text):
    """Waits for the dialog; its status line reads status_text."""
    d = s.wait_for(lambda d: d.window("Penroost") and d.one(kind="widget", qt="QPushButton", text="Cancel")
                   and d, "the progress dialog", prog=prog)
    top = d.window("Penroost")
    status = d.one(kind="widget", qt="QLabel")
    bar = d.one(kind="widget", qt="QProgressBar")
    cancel = d.one(kind="widget", qt="QPushButton", text="Cancel")
    check(status["text"] == status_text and status["fits"], f"the status line: {status}", d)
    for r in (status, bar, cancel):
        check(r["visible"] and contains(top, r), f"{r['qt']} outside the dialog", d)
    check(cancel["fits"] and cancel["enabled"], "the Cancel button", d)
    return cancel


def cancel_until_ended(s, prog, cancel):
    """Clicks Cancel until prog ends."""
    # A click can be lost on a loaded machine: pressed again while the dialog stays.
    # The window manager may still be placing the dialog: each try finds the button anew.
    for attempt in range(3):
        if attempt:
            if prog.proc.poll() is not None:
                break
            d = s.dump(prog)
            cancel = d.one(kind="widget", qt="QPushButton", text="Cancel") or cancel
        s.click_on(cancel)
        try:
            s._until(lambda: prog.proc.poll() is not None, 8, "the preview to end after Cancel")
            break
        except ScreenError:
            if attempt == 2:
                raise


def run_cancel_test(name, argv, status_text, failed, needs=None):
    """The whole test of a program that shows the dialog while it works: started by argv on
    a screen of its own, the dialog checked with its status line reading status_text, Cancel
    pressed until the program ends, and its exit status 0 (else `failed` and the status).
    Skipped where the build made no argv[0] (or any of the programs `needs` names). The
    test's exit status."""
    for program in needs or argv[:1]:
        skip_unless_built(program)
    with Screen(name) as s:
        prog = s.run(argv)
        cancel = check_progress_dialog(s, prog, status_text)
        cancel_until_ended(s, prog, cancel)
        check(prog.proc.returncode == 0, f"{failed} {prog.proc.returncode}")
    print("1 passed, 0 failed")
    return 0
