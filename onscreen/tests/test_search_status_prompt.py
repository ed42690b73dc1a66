"""The mouse on a button of the search window: the button's prompt takes the place of
"Ready" in the window's status bar, never drawn over it, and "Ready" comes back when the
mouse leaves."""

import sys

from screen import Screen, bring_forward, fail, start_at_list, toolbar_button
from test_search_window import START_SEARCH



def search_status(d):
    """The search window's status bar (the list's, behind it, has the same place)."""
    rows = list(d.rows)
    at = next((i for i, r in enumerate(rows) if r.get("class") == "CRetrieveFrame" and r["kind"] == "widget"), None)
    if at is None:
        return None
    for r in rows[at + 1:]:
        if r["depth"] <= rows[at]["depth"]:
            return None
        if r.get("class") == "CStatusBar" and r.get("visible"):
            return r
    return None


def ready_shown(d, bar):
    """The shown "Ready" pane among the bar's own widgets (the dump leaves hidden ones out)."""
    rows = list(d.rows)
    at = next(i for i, r in enumerate(rows) if r is bar)
    shown = []
    for r in rows[at + 1:]:
        if r["depth"] <= bar["depth"]:
            break
        if r.get("qt") == "QLabel" and r.get("visible", True) and r["text"] == "Ready":
            shown.append(r)
    return shown


def main():
    passed = 0
    with Screen("search_status_prompt") as s:
        start_at_list(s)
        d = bring_forward(s, "F4", "CRetrieveFrame", "the search window")
        s.hover(toolbar_button(d, START_SEARCH))
        d = s.wait_for(lambda d: (bar := search_status(d)) and bar["text"] and d, "the button's prompt")
        bar = search_status(d)
        if ready_shown(d, bar):
            fail(f"\"Ready\" is drawn under the prompt {bar['text']!r}", d)
        passed += 1
        s.move_to(bar["x"] + bar["w"] // 2, bar["y"] - 200)
        s.wait_for(lambda d: (bar := search_status(d)) and not bar["text"] and ready_shown(d, bar),
                   "\"Ready\" back")
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
