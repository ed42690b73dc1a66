"""The figure search dialog's image preview as a person sees it: a picture smaller than the
window centred at its own size, one at least as large stretched over the window, the
preview following the window when it is resized, a generic icon for a file that is no
picture, and "No preview available." without an image."""

import os
import re
import struct
import sys
import tempfile
import zlib

from screen import Screen, ScreenError, build_program, skip_unless_built

PREVIEW = build_program("addin", "document", "figure_preview")


def png(w, h, color):
    raw = b"".join(b"\x00" + bytes(color) * w for _ in range(h))

    def chunk(t, data):
        return struct.pack(">I", len(data)) + t + data + struct.pack(">I", zlib.crc32(t + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def painted(s, prog):
    """(client width, height, what the preview last painted) from the layer's window tree."""
    s.dump(prog)
    m = re.search(r'\[-?\d+,-?\d+ (\d+)x(\d+)\]( preview=[^\n]*)', s.layer_dump(prog))
    return (int(m.group(1)), int(m.group(2)), m.group(3)) if m else None


def wait_painted(s, prog, want, what):
    last = [None]

    def ok():
        last[0] = painted(s, prog)
        return last[0] is not None and want(*last[0])

    try:
        s._until(ok, 15, what)
    except ScreenError:
        raise ScreenError(f"{what}: last {last[0]}")
    return last[0]


def main():
    skip_unless_built(PREVIEW)
    with tempfile.TemporaryDirectory() as tmp, Screen("addin_figure_preview") as s:
        image = os.path.join(tmp, "map.png")
        with open(image, "wb") as f:
            f.write(png(240, 120, (200, 30, 30)))
        notes = os.path.join(tmp, "notes.txt")
        with open(notes, "w") as f:
            f.write("no picture\n")

        prog = s.run([PREVIEW, image])
        s.wait_for(lambda d: d.window("Figure preview"), "the preview window", prog=prog)

        def centred(w, h, p):
            return w > 240 and h > 120 and p == " preview=own drawn=%d,%d 240x120" % (
                max(0, w // 2 - 120 - 1), h // 2 - 60 - 1 if h // 2 - 60 > 1 else 0)

        wait_painted(s, prog, centred, "the picture centred at its own size")
        # The window made smaller than the picture: it is stretched over the whole window.
        s.xdotool("search", "--name", "Figure preview", "windowsize", "%@", "200", "100")
        wait_painted(s, prog, lambda w, h, p: w < 240 and p == " preview=stretched drawn=0,0 %dx%d" % (w, h),
                     "the picture stretched over a smaller window")
        # Larger again: centred anew.
        s.xdotool("search", "--name", "Figure preview", "windowsize", "%@", "900", "700")
        wait_painted(s, prog, lambda w, h, p: w > 800 and centred(w, h, p), "the picture centred after resizing")

        icon = s.run([PREVIEW, notes])
        s.wait_for(lambda d: d.window("Figure preview"), "the icon preview", prog=icon)
        wait_painted(s, icon, lambda w, h, p: p.startswith(" preview=own") and p.endswith(" 32x32"), "the file icon")

        empty = s.run([PREVIEW])
        s.wait_for(lambda d: d.window("Figure preview"), "the empty preview", prog=empty)
        wait_painted(s, empty, lambda w, h, p: p == " preview=none", "No preview available.")
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
