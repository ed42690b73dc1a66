"""Instant formatting in Writer as a person has it, with the main program on the sample
database: a document never formatted, opened with a temporary citation in it, has it formatted
with its bibliography without any command; a citation typed at the end of a line whose caret
is then taken back to the line's start is formatted as well. With VL_ONSCREEN_SHOTS set to a
folder, the screenshots are kept there."""

import os
import sys

from penroost_writer import wait_text, writer_test

OPENED_WITH = "Dunes move {Marwick, 2019} inland. "


def main():
    return writer_test("penroost_instant_writer", "Dunes.docx", OPENED_WITH, run)


def run(s, app, port, office, shots, alive):
    # Opened with a temporary citation: formatted once Writer is idle, no command given.
    wait_text(s, port, lambda t: "Dunes move (Marwick and Tolland) inland." in t and "Works Cited" in t,
              "the citation the document opened with was not formatted", seconds=120)
    s.shot(os.path.join(shots, "instant-opened.png"))

    # Typed at the end of the first line, the caret then back at the line's start.
    s.activate("Dunes.docx", office)
    s.key("ctrl+Home")
    s.key("End")
    s.type(" See {Penhale, 2021}.")
    s.key("Home")
    wait_text(s, port, lambda t: "See (Penhale)." in t and "{Penhale" not in t,
              "the citation after the caret was not formatted", seconds=90)
    s.shot(os.path.join(shots, "instant-after-caret.png"))
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
