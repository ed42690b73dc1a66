"""The filter editor as a person uses it: started from the main program's Tools menu, and
a filter's tag table opened, a tag's destination field changed and saved, which the
command line's dump of the saved filter then shows. On the way: a menu bar, every tab
and grid column labelled, the reference type named, no button cut off, the status bar
showing the unsaved change."""

import os
import re
import shutil
import subprocess
import sys

from screen import Screen, ScreenError, adopt_child, check, contains, ostrel_splash_gone

VELLICOR = os.environ["VL_VELLICOR"]
OSTREL = os.environ.get("VL_OSTREL")
SOURCE = os.environ["VL_SOURCE_DIR"]
TOOLS_OSTREL = 40142


def front(d):
    """The rows of the active child window (all rows while none is active)."""
    rows = d.rows
    for i, r in enumerate(rows):
        if r["kind"] == "widget" and r["qt"] == "QMdiSubWindow" and r.get("active") and r["visible"]:
            inner = []
            for q in rows[i + 1:]:
                if q["depth"] <= r["depth"]:
                    break
                inner.append(q)
            return inner
    return rows


def visible(d, **want):
    """Visible rows of the active child window with these fields."""
    return [r for r in front(d) if r["visible"] and all(r.get(k) == v for k, v in want.items())]


def columns(d):
    return [r["text"] for r in visible(d, kind="item", of="column")]


def tabs(d):
    return [r for r in front(d) if r["kind"] == "item" and r.get("of") in ("tab", "tab-current") and r["visible"]]


def button(d, text):
    rows = [r for r in visible(d, kind="widget", qt="QPushButton") if r["text"] == text]
    return rows[0] if rows else None


def check_labels(d, where):
    """Tabs and columns carry names, and every visible button shows its whole text."""
    check(tabs(d) and all(t["text"].strip() for t in tabs(d)), f"{where}: a tab without a label", d)
    check(columns(d) and not [c for c in columns(d) if re.fullmatch(r"\d*", c)],
          f"{where}: grid columns {columns(d)}", d)
    cut = [r["text"] for r in visible(d, kind="widget", qt="QPushButton") if r.get("fits") is False]
    check(not cut, f"{where}: buttons cut off: {cut}", d)


def click_first_row(s, d, column):
    """Clicks the first row's cell of the named column and waits until its grid has the focus."""
    # A click can be lost on a loaded machine, or land where a grid laid out again has moved
    # from: given again, at the place the grid has now, while the grid lacks the focus.
    for attempt in range(3):
        if attempt:
            d = s.dump()
        col = visible(d, kind="item", of="column", text=column)[0]
        grid = [r for r in visible(d, kind="widget", qt="QTableView") if contains(r, col)][0]
        s.click(col["x"] + col["w"] // 2, col["y"] + col["h"] + 10)
        try:
            return s.wait_for(lambda d: [r for r in d if r.get("focus") and contains(grid, r, 2)],
                              f"the focus in the {column} grid", seconds=15)
        except ScreenError:
            if attempt == 2:
                raise


def common_fields(path):
    """The destination field of each common tag, from the command line's dump."""
    out = subprocess.run([OSTREL, "--dump", path], capture_output=True, text=True, check=True).stdout
    return [int(m.group(1)) for m in re.finditer(r'^\s*common "[^"]*" field=(-?\d+)', out, re.M)]


def main():
    passed = 0
    if not OSTREL:
        print("no ostrel in this build")
        return 77

    with Screen("ostrel_tags") as s:
        cap = os.path.join(s.dir, "Medline.cap")
        shutil.copy(os.path.join(SOURCE, "content", "Import", "Medline.cap"), cap)
        before = common_fields(cap)
        check(len(before) > 1, f"the shipped filter's common tags: {before}")
        s.run([OSTREL, cap])
        # The start-up picture goes before anything is clicked: a click it takes is lost.
        d = s.wait_for(lambda d: "Identifier" in columns(d) and ostrel_splash_gone(d) and d,
                       "the filter window's databases grid, the start-up picture gone")
        top = [r for r in d if r["depth"] == 0 and r["qt"] == "QMainWindow" and r["visible"]][0]
        bar = [r["text"] for r in d.inside(top).find(kind="item", of="menubar")]
        check("File" in bar and "Help" in bar, f"ostrel's menu bar: {bar}", d)
        check(d.menu("File", cmd=57603), "File has no Save", d)
        check(columns(d) == ["Identifier", "Description"], f"the databases grid's columns: {columns(d)}", d)
        check_labels(d, "the filter window")
        passed += 1

        # The database's window: its reference types by name, then a tags page per type.
        # Edit... opens it only once the grid holds the filter's databases (the button is
        # offered from then on), which a loaded machine shows later than the grid's columns.
        d = s.wait_for(lambda d: (b := button(d, "Edit...")) and b.get("enabled") and d,
                       "Edit... offered for the filter's databases")
        click_first_row(s, d, "Description")
        s.click_until(lambda d: button(d, "Edit..."), lambda: "Reference Type" in columns(s.dump()),
                      "the database window", tries=3, seconds=20)
        d = s.wait_for(lambda d: "Reference Type" in columns(d) and d, "the database window")
        check_labels(d, "the database window")
        check(button(d, "Return to Databases"), "no Return to Databases button", d)
        tags_tab = [t for t in tabs(d) if t["text"].endswith(" Tags")]
        check(tags_tab, f"no tags page among {[t['text'] for t in tabs(d)]}", d)
        s.click_on(tags_tab[0])
        d = s.wait_for(lambda d: "Destination Field" in columns(d) and "Incl" in columns(d) and d,
                       "the reference type's tag table")
        check_labels(d, "the tags page")
        passed += 1

        # Back in the filter window, the first common tag gets the next field and is saved.
        s.click_on(button(d, "Return to Databases"))
        d = s.wait_for(lambda d: [t for t in tabs(d) if t["text"] == "Common Tags"] and d, "the filter window")
        s.click_on([t for t in tabs(d) if t["text"] == "Common Tags"][0])
        d = s.wait_for(lambda d: columns(d) == ["Tag", "Destination Field"] and d, "the common tags grid")
        click_first_row(s, d, "Destination Field")
        s.key("F2")
        s.wait_for(lambda d: visible(d, kind="widget", qt="QComboBox"), "the field list of the cell")
        s.key("Down", "Return")
        modified = lambda d: [r for r in d if r["qt"] == "QLabel" and r["visible"] and r["text"] == "MODIFIED"]
        s.wait_for(modified, "MODIFIED in the status bar")
        s.key("ctrl+s")
        s._until(lambda: common_fields(cap)[0] != before[0], 15, "the saved filter")
        s.wait_for(lambda d: not modified(d), "MODIFIED gone from the status bar once saved")
        after = common_fields(cap)
        check(after[0] == before[0] + 1 and after[1:] == before[1:],
              f"the saved common tags' fields: {before[:4]}... became {after[:4]}...")
        passed += 1

    with Screen("ostrel_from_tools") as s:
        main_prog = s.run([VELLICOR])
        d = s.wait_for(lambda d: d.window("Vellicor") and d.menu("Tools", cmd=TOOLS_OSTREL) and d,
                       "the main window")
        check(d.menu("Tools", cmd=TOOLS_OSTREL)["enabled"], "Tools > Ostrel is greyed", d)
        s.key("alt+t")
        entry = s.wait_for(lambda d: d.one(kind="action", menu="(popup)", cmd=TOOLS_OSTREL), "the Tools menu")
        check("x" in entry, f"Tools > Ostrel has no place on screen: {entry}")
        s.click_on(entry)
        editor = adopt_child(s, main_prog, "ostrel")
        d = s.wait_for(lambda d: [r for r in d if r["depth"] == 0 and r["qt"] == "QMainWindow" and r["visible"]]
                       and d.menu("File", cmd=57601) and d, "ostrel's main window", prog=editor)
        d = s.dump(main_prog)
        check(not d.find(text_has="Unable to locate"), "the main program did not find ostrel", d)
        passed += 1
    print(f"{passed} passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
