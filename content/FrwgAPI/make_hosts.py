#!/usr/bin/env python3
"""Writes FrwgAPI.z39, the Z39.50 host file shipped with the program: a few public
catalogues and the local test server, in the Z39.50 library's tagged host-file layout.
Run it here when the list changes and commit the result."""
import struct


def text(t):
    b = t.encode("cp1252")
    assert len(b) < 255
    return bytes([len(b)]) + b


def i32(tag, v):
    return bytes([tag]) + struct.pack("<i", v)


def t(tag, s):
    return bytes([tag]) + text(s)


def bitset(count, data):
    chars = bytearray()
    for b in [count >> 8, count & 0xFF] + list(data):
        chars += bytes([0x80 | (b >> 1), 0x80 | (b & 1)])
    return bytes([134]) + bytes([len(chars)]) + bytes(chars)


def field(name, norm, use, trunc=0):
    return (t(135, name) + i32(14, norm) + i32(15, use) + i32(16, 0) + i32(17, 0) +
            i32(18, 0) + i32(19, trunc) + i32(20, 0) + b"\x04")


# Bib-1 use attributes with the normaliser each field's text goes through.
FIELDS = [field("Any", 0, 1016), field("Author", 1, 1003), field("Title", 4, 4),
          field("Subject", 0, 21, trunc=2), field("Year", 3, 31), field("ISBN", 0, 7),
          field("ISSN", 0, 8)]


def database(name, desc):
    out = b"\x01" + t(128, name) + t(129, desc) + i32(7, 0) + i32(23, 0) + t(138, "USMarc")
    out += i32(13, len(FIELDS)) + b"".join(FIELDS) + b"\x04"
    return out


def host(name, desc, addr, loc, lib, url, port, dbs):
    out = b"\x00" + t(128, name) + t(129, desc) + t(130, addr) + t(131, loc) + t(132, lib) + t(133, url)
    out += i32(5, port) + i32(6, 15) + i32(8, -1) + i32(10, 0) + i32(11, 0)
    out += bytes([12]) + struct.pack("<q", 0)
    out += bitset(15, [0xFF, 0x7F])
    out += i32(21, 0) + t(136, "") + i32(22, 0) + t(137, "")
    out += b"".join(dbs) + b"\x04"
    return out


hosts = [
    host("Library of Congress", "Library of Congress online catalog", "lx2.loc.gov", "Washington, DC",
         "National", "https://catalog.loc.gov", 210, [database("LCDB", "Books and serials")]),
    host("Library of Congress (Voyager)", "Library of Congress catalog", "z3950.loc.gov", "Washington, DC",
         "National", "https://catalog.loc.gov", 7090, [database("Voyager", "Voyager catalog")]),
    host("Local test server", "yaz-ztest on this computer", "127.0.0.1", "(not specified)",
         "(not specified)", "", 9999, [database("Default", "Test records")]),
]

with open("FrwgAPI.z39", "wb") as f:
    f.write(struct.pack("<i", len(hosts)) + b"".join(hosts))
