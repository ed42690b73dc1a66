"""A periodical's names in the term manager, as a person edits them: the Periodicals tab
shows the four name forms beside their names; a standard abbreviation typed into its row
and saved with Ctrl+S becomes a name of the periodical in the list."""

import re
import sys

from screen import Screen, bring_forward, fail, hand_click, list_items, start_at_list
from test_term_manager import TERMS, pick

ABBREVIATION = "J Libr Pract"


def main():
    passed = 0
    with Screen("journal_forms") as s:
        start_at_list(s)
        d = bring_forward(s, "F5", "CBrowserFrame", "the term manager")
        s.click_on(d.one(kind="item", text="Periodicals"))
        s.wait_for(lambda d: list_items(s, TERMS) == 3 and d, "the sample's three periodicals")
        d = pick(s, TERMS, 1, "Journal of Library Practice")
        d = s.wait_for(lambda d: "labels=Full|Std. Abrev.|User One|User Two" in s.layer_dump() and d,
                       "the four forms beside their names")
        passed += 1

        # The second row below the column's heading is the standard abbreviation.
        heading = d.one(kind="item", text="Synonyms")
        hand_click(s, heading["x"] + heading["w"] // 2, heading["y"] + heading["h"] + 30)  # rows are about 20 high
        s.type(ABBREVIATION)
        s.key("Return")
        s.key("ctrl+s")
        d = s.wait_for(lambda d: list_items(s, TERMS) == 4 and re.search(r"forms=2 labels=", s.layer_dump()) and d,
                       "the abbreviation saved and listed as a name of the periodical")
        if d.one(kind="widget", qt="QMessageBox", visible=True):
            fail("saving the abbreviation was refused", d)
        passed += 1
    print(f"{passed} passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
