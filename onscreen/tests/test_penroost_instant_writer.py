"""Instant formatting in Writer as a person has it, with the main program on the sample
database: a document never formatted, opened with a temporary citation in it, has it formatted
with its bibliography without any command; a citation typed at the end of a line whose caret
is then taken back to the line's start is formatted as well. With VL_ONSCREEN_SHOTS set to a
folder, the screenshots are kept there."""

import os
import sys

from screen import Screen, adopt_child, framed, sub_window
from test_penroost_menu_writer import wait_text, write_docx
from writer_office import free_port, install, run_with_office, start_office

VELLICOR = os.environ["VL_VELLICOR"]
OPENED_WITH = "Dunes move {Marwick, 2019} inland. "


def main():
    return run_with_office(run, "penroost-instant-")


def run(office_dir):
    with Screen("penroost_instant_writer") as s:
        profile = os.path.join(office_dir, "profile")
        install(profile, os.path.join(s.dir, "unopkg.log"))
        doc = os.path.join(s.home, "Dunes.docx")
        write_docx(doc, OPENED_WITH)
        shots = os.environ.get("VL_ONSCREEN_SHOTS", s.dir)

        app = s.run([VELLICOR])
        s.wait_for(lambda d: sub_window(d, "CRefListGridFrame") and framed(d), "the reference list", prog=app)
        port = free_port()
        launcher = start_office(s, profile, port, doc)
        # The launcher starts the office a second time on a fresh profile: the one that
        # answers is the one to watch.
        wait_text(s, port, lambda t: "Dunes move" in t, "Writer did not open the document", seconds=120)
        office = adopt_child(s, launcher, "soffice.bin", seconds=60)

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
