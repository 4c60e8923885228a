#!/usr/bin/env python3
"""Makes the Win32 window's pictures (Windows icon files) in this folder.

  texmend.ico      the main window's icon, from ../../app/resources/texmend-*.png
  help.ico         the help window's icon, from help-*.png
  helpbutton.ico   the Help button's 15 x 15 picture, from helpbutton.png
  ok.ico, cancel.ico, retry.ico
                   the GO, Cancel/Close and Restore buttons' pictures (16, 24
                   and 32 pixels, for 96, 144 and 192 dpi), from
                   ok-*.png, cancel-*.png and retry-*.png

Standard library only; run it again after changing a picture.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
APP_RESOURCES = os.path.join(HERE, "..", "..", "app", "resources")
sys.path.insert(0, APP_RESOURCES)
from make_pictures import BUTTON_SIZES  # noqa: E402  (the shared pictures' sizes)


def read_png(path):
    """Rows of (r, g, b, a) from an 8-bit RGBA or indexed PNG, as
    make_pictures.py writes them (no interlacing)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, palette, alpha = 8, b"", [], []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (3, 6) and interlace == 0, path
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            alpha = list(body)
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    bpp = 4 if colour == 6 else 1
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if colour == 6:
            rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        else:
            rows.append([palette[i] + ((alpha[i] if i < len(alpha) else 255),) for i in line])
    return rows


def icon_entry(pixels):
    """One 32-bit icon image: BITMAPINFOHEADER, BGRA rows bottom-up, AND mask."""
    height, width = len(pixels), len(pixels[0])
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_stride = (width + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def write_ico(name, images):
    entries = [icon_entry(p) for p in images]
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for pixels, entry in zip(images, entries):
        w, h = len(pixels[0]), len(pixels)
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(entry), offset)
        offset += len(entry)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(out + b"".join(entries))


def main():
    write_ico("texmend.ico", [read_png(os.path.join(APP_RESOURCES, f"texmend-{s}.png")) for s in (16, 32, 48)])
    write_ico("help.ico", [read_png(os.path.join(APP_RESOURCES, f"help-{s}.png")) for s in (16, 32)])
    write_ico("helpbutton.ico", [read_png(os.path.join(APP_RESOURCES, "helpbutton.png"))])
    for name in ("ok", "cancel", "retry"):
        write_ico(f"{name}.ico", [read_png(os.path.join(APP_RESOURCES, f"{name}-{s}.png")) for s in BUTTON_SIZES])


if __name__ == "__main__":
    main()
