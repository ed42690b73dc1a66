"""The import dialog's keyword edits with their term browser, as a person uses them: F3 in
the first keyword edit opens the browser of the database's keywords just below that edit
and above the dialog, and the edit keeps the typing."""

import sys

from screen import Screen, fail, start_at_list

KEYWORD1 = 1113
TERM = "reference management"  # a keyword of the sample database


def browser(d):
    return next((r for r in d if r["kind"] == "widget" and r["depth"] == 0 and r.get("visible")
                 and r.get("text", "").endswith(" - Keywords")), None)


def main():
    passed = 0
    with Screen("import_term_browser") as s:
        start_at_list(s)
        d = s.dump()
        s.click_on(d.one(kind="item", text="File"))
        d = s.wait_for(lambda d: d.one(kind="action", menu="(popup)", text_has="Import Text File") and d,
                       "the File menu")
        s.click_on(d.one(kind="action", menu="(popup)", text_has="Import Text File"))
        d = s.wait_for(lambda d: d.window("Import Text File") and d, "the import dialog")
        edit = d.inside(d.window("Import Text File")).one(kind="widget", id=KEYWORD1)
        s.click_on(edit)
        s.type("re")
        s.key("F3")
        d = s.wait_for(lambda d: browser(d) and d, "the keyword browser")
        b = browser(d)
        edit = d.one(kind="widget", id=KEYWORD1)
        # Beside its edit: just below it, starting within its width.
        if not (edit["y"] + edit["h"] - 4 <= b["y"] <= edit["y"] + edit["h"] + 60
                and edit["x"] - 20 <= b["x"] <= edit["x"] + edit["w"]):
            fail(f"the browser at {b['x']},{b['y']} is not beside the edit at {edit['x']},{edit['y']}", d)
        passed += 1
        if not any(r["kind"] == "widget" and r.get("qt") == "QTableView" for r in d.inside(b)):
            fail("the browser shows no list", d)
        s.type("f")  # the browser took no focus: the edit gets the next key
        d = s.wait_for(lambda d: d.one(kind="widget", id=KEYWORD1).get("text", "").startswith("ref") and d,
                       "the edit keeping the typing")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
