#!/usr/bin/env python3
"""bmp-to-png.py IN.bmp OUT.png: a 32-bit BMP (as win32-screenshots writes
them) to PNG. Standard library only."""
import struct
import sys
import zlib


def main(source, target):
    data = open(source, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 32:
        sys.exit(f"bmp-to-png: {source} has {bits} bits per pixel, not 32")
    rows = []
    for y in range(abs(height)):
        row = data[offset + y * width * 4: offset + (y + 1) * width * 4]
        rgb = bytearray()
        for x in range(width):
            b, g, r = row[x * 4], row[x * 4 + 1], row[x * 4 + 2]
            rgb += bytes((r, g, b))
        rows.append(b"\x00" + bytes(rgb))
    if height > 0:
        rows.reverse()  # bottom row first
    chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body +
                                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, abs(height), 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
    open(target, "wb").write(png)


if __name__ == "__main__":
    main(*sys.argv[1:3])
