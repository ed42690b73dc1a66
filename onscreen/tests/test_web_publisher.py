"""The Web Publisher as a person opens it: "Web Publisher..." in the Tools menu opens the
sheet with its four pages; the Display page's field checks follow "Include link"; the
Configure page shows the server's state; nothing is cut off; Cancel closes the sheet and
keeps nothing."""

import os
import sys

from screen import Screen, check

VELLICOR = os.environ["VL_VELLICOR"]


def shown(d, **want):
    return [r for r in d.find(**want) if r.get("visible", True) and isinstance(r.get("x"), int)]


def main():
    passed = 0
    with Screen("web_publisher") as s:
        s.run([VELLICOR])
        s.wait_for(lambda d: d.one(kind="widget", qt="QMdiSubWindow", visible=True) and d, "the main window")
        d = s.dump()
        s.click_on(next(r for r in d.find(kind="item", text="Tools") if isinstance(r.get("x"), int)))
        d = s.wait_for(lambda d: shown(d, kind="action", text="Web Publisher...") and d, "the Tools menu")
        s.click_on(shown(d, kind="action", text="Web Publisher...")[0])
        d = s.wait_for(lambda d: d.window("Web Publisher") and d, "the Web Publisher sheet")
        sheet = d.inside(d.window("Web Publisher"))
        tabs = [r["text"] for r in sheet if r["kind"] == "item" and r["text"] in ("Databases", "Display", "Set-Up", "Configure")]
        check(tabs == ["Databases", "Display", "Set-Up", "Configure"], f"the sheet's tabs are {tabs}", d)
        check(shown(sheet, kind="widget", text="Add") and shown(sheet, kind="widget", text="Remove"),
              "the Databases page has no Add and Remove buttons", d)
        passed += 1

        # The Display page: clearing "Include link" disables the field checks.
        s.click_on(next(r for r in sheet if r["kind"] == "item" and r["text"] == "Display"))
        link = "Include link to Record and Edit Views from Results"
        d = s.wait_for(lambda d: shown(d, kind="widget", text=link) and d, "the Display page")
        check(all(r.get("enabled", True) for r in shown(d, kind="widget", text="Show Notes")),
              "Show Notes starts disabled", d)
        s.click_on(shown(d, kind="widget", text=link)[0])
        d = s.wait_for(lambda d: not shown(d, kind="widget", text="Show Notes")[0].get("enabled", True) and d,
                       "Show Notes disabled after clearing the link")
        apply_button = shown(d, kind="widget", text="Apply")
        check(apply_button and apply_button[0].get("enabled", True), "Apply stays disabled after a change", d)
        passed += 1

        # The Configure page: the server's state and its address.
        s.click_on(next(r for r in d.inside(d.window("Web Publisher")) if r["kind"] == "item" and r["text"] == "Configure"))
        d = s.wait_for(lambda d: shown(d, kind="widget", text="Enable Web Publisher Service") and d, "the Configure page")
        check(shown(d, kind="widget", text="Disabled"), "the server's state is not shown", d)
        check(shown(d, kind="widget", text="Port #"), "the port's label is missing", d)
        sheet = d.inside(d.window("Web Publisher"))
        cut = [r for r in sheet if r["kind"] == "widget" and r.get("visible", True) and not r.get("fits", True)]
        check(not cut, "cut-off texts: " + ", ".join(f'{r["qt"]} "{r["text"]}"' for r in cut))
        passed += 1

        # Cancel closes the sheet.
        s.click_on(shown(sheet, kind="widget", text="Cancel")[0])
        s.wait_for(lambda d: not d.window("Web Publisher") and d, "the sheet closed")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
