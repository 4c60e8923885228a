#!/usr/bin/env python3
"""xwd-to-png.py IN.xwd OUT.png: a screen dump of a true-colour X display (as
`xwd -root` writes it from Xvfb) to PNG. Prints how many colours it holds, a
rough sign of whether anything but a blank screen was drawn. Standard library
only."""
import struct
import sys
import zlib


def main(source, target):
    data = open(source, "rb").read()
    fields = struct.unpack_from(">25I", data, 0)
    (header_size, version, pixmap_format, depth, width, height, _xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
     blue_mask, _bits_rgb, _entries, ncolors) = fields[:20]
    # Xvfb's 24-bit screens store 4 bytes a pixel whatever bits_per_pixel says.
    size = bytes_per_line // width if width else 0
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32) or size not in (3, 4):
        sys.exit(f"xwd-to-png: {source}: only true-colour ZPixmap dumps (version 7) are read")
    offset = header_size + ncolors * 12
    shift = lambda mask: (mask & -mask).bit_length() - 1
    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    order = "little" if byte_order == 0 else "big"
    rows, colours = [], set()
    for y in range(height):
        start = offset + y * bytes_per_line
        rgb = bytearray()
        for x in range(width):
            value = int.from_bytes(data[start + x * size:start + (x + 1) * size], order)
            colour = tuple((value >> s) & 0xFF for s in shifts)
            colours.add(colour)
            rgb += bytes(colour)
        rows.append(b"\x00" + bytes(rgb))
    chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body +
                                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
    open(target, "wb").write(png)
    print(len(colours))


if __name__ == "__main__":
    main(*sys.argv[1:3])
