"""The Z39.50 library's tagged host-file layout, written here independently of the
library's own writer: the shipped host file and the test host file are both made with it."""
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


def database(name, desc, fields, rtype=0, charset=0, fmt="USMarc"):
    out = b"\x01" + t(128, name) + t(129, desc) + i32(7, rtype) + i32(23, charset) + t(138, fmt)
    out += i32(13, len(fields)) + b"".join(fields) + b"\x04"
    return out


# A host as a new one is written: not tested yet (-1), every option on, no login asked.
def host(name, desc, addr, loc, lib, url, port, dbs, status=-1, each=0, s12=0, opts=(15, [0xFF, 0x7F]),
         requser=0, user="", reqpw=0):
    out = b"\x00" + t(128, name) + t(129, desc) + t(130, addr) + t(131, loc) + t(132, lib) + t(133, url)
    out += i32(5, port) + i32(6, 15) + i32(8, status) + i32(10, 0) + i32(11, each)
    out += bytes([12]) + struct.pack("<q", s12)
    out += bitset(*opts)
    out += i32(21, requser) + t(136, user) + i32(22, reqpw) + t(137, "")
    out += b"".join(dbs) + b"\x04"
    return out


def write(path, hosts):
    with open(path, "wb") as f:
        f.write(struct.pack("<i", len(hosts)) + b"".join(hosts))
