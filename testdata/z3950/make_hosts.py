#!/usr/bin/env python3
"""Writes hosts.z39: a host file of three hosts (the first with two databases) in the
library's tagged layout, built here independently of the library's own writer."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "FrwgAPI"))
from z39layout import database, field, host, write  # noqa: E402

hosts = [
    host("Caf\u00e9 Library", "Public catalogue", "catalogue.example.org", "Oslo", "Public", "http://example.org",
         210, [database("Books", "All books",
                        [field("Author", 1, 1003), field("Title", 4, 4, trunc=1), field("Year", 3, 31)]),
               database("Serials", "", [], rtype=2, charset=1, fmt="SUTRS")], status=0),
    host("Union", "", "10.0.0.7", "(not specified)", "(not specified)", "", 2100, [], status=-2, each=1, s12=42,
         opts=(15, [0x83, 0x41]), requser=1, reqpw=1),
    host("Empty", "", "1.2.3.4", "(not specified)", "(not specified)", "", 210, [], opts=(0, [])),
]

write("hosts.z39", hosts)
