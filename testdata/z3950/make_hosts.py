#!/usr/bin/env python3
"""Writes hosts.z39: a host file of three hosts (the first with two databases) in the
library's tagged layout, built here independently of the library's own writer."""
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


def field(name, norm, use, rel=0, pos=0, struc=0, trunc=0, comp=0):
    return (t(135, name) + i32(14, norm) + i32(15, use) + i32(16, rel) + i32(17, pos) +
            i32(18, struc) + i32(19, trunc) + i32(20, comp) + b"\x04")


def database(name, desc, rtype, charset, fmt, fields):
    out = b"\x01" + t(128, name) + t(129, desc) + i32(7, rtype) + i32(23, charset) + t(138, fmt)
    out += i32(13, len(fields)) + b"".join(fields) + b"\x04"
    return out


def host(name, desc, addr, loc, lib, url, port, status, each, s12, opts, requser, user, reqpw, dbs):
    out = b"\x00" + t(128, name) + t(129, desc) + t(130, addr) + t(131, loc) + t(132, lib) + t(133, url)
    out += i32(5, port) + i32(6, 15) + i32(8, status) + i32(10, 0) + i32(11, each)
    out += bytes([12]) + struct.pack("<q", s12)
    out += bitset(*opts)
    out += i32(21, requser) + t(136, user) + i32(22, reqpw) + t(137, "")
    out += b"".join(dbs) + b"\x04"
    return out


hosts = [
    host("Caf\u00e9 Library", "Public catalogue", "catalogue.example.org", "Oslo", "Public", "http://example.org",
         210, 0, 0, 0, (15, [0xFF, 0x7F]), 0, "", 0,
         [database("Books", "All books", 0, 0, "USMarc",
                   [field("Author", 1, 1003), field("Title", 4, 4, trunc=1), field("Year", 3, 31)]),
          database("Serials", "", 2, 1, "SUTRS", [])]),
    host("Union", "", "10.0.0.7", "(not specified)", "(not specified)", "", 2100, -2, 1, 42,
         (15, [0x83, 0x41]), 1, "", 1, []),
    host("Empty", "", "1.2.3.4", "(not specified)", "(not specified)", "", 210, -1, 0, 0, (0, []), 0, "", 0, []),
]

with open("hosts.z39", "wb") as f:
    f.write(struct.pack("<i", len(hosts)) + b"".join(hosts))
