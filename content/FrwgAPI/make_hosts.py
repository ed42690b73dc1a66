#!/usr/bin/env python3
"""Writes FrwgAPI.z39, the Z39.50 host file shipped with the program: a few public
catalogues and the local test server, in the Z39.50 library's tagged host-file layout.
Run it here when the list changes and commit the result; the layout is z39layout.py."""
from z39layout import database, field, host, write

# Bib-1 use attributes with the normaliser each field's text goes through.
FIELDS = [field("Any", 0, 1016), field("Author", 1, 1003), field("Title", 4, 4),
          field("Subject", 0, 21, trunc=2), field("Year", 3, 31), field("ISBN", 0, 7),
          field("ISSN", 0, 8)]

hosts = [
    host("Library of Congress", "Library of Congress online catalog", "lx2.loc.gov", "Washington, DC",
         "National", "https://catalog.loc.gov", 210, [database("LCDB", "Books and serials", FIELDS)]),
    host("Library of Congress (Voyager)", "Library of Congress catalog", "z3950.loc.gov", "Washington, DC",
         "National", "https://catalog.loc.gov", 7090, [database("Voyager", "Voyager catalog", FIELDS)]),
    host("Local test server", "yaz-ztest on this computer", "127.0.0.1", "(not specified)",
         "(not specified)", "", 9999, [database("Default", "Test records", FIELDS)]),
]

write("FrwgAPI.z39", hosts)
