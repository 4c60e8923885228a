#!/usr/bin/env python3
"""Draws the program's pictures into this folder as PNG files.

  texmend-16/32/48.png  the main window's icon: a wall texture, blocky on the
                        upper left, smooth on the lower right
  texmend-128/256.png   the same icon for application menus and software
                        centres (installed, not built into the program)
  help-16/32.png        the help window's icon: a page of text with a blue
                        question mark
  helpbutton.png        the Help button's picture: 15 x 15, 256 colours
                        (8-bit indexed), a question mark on a blue disc
  ok-, cancel-, retry-16/24/32.png
                        the GO, Cancel/Close and Restore buttons' pictures
                        (for 96, 144 and 192 dpi): a green check mark, a red
                        cross, a blue circular arrow; both window programs
                        show them (Wine has no stock pictures for them, and
                        Qt's styles draw others)

Standard library only; run it again after changing a drawing.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def write_rgba(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    data = (b"\x89PNG\r\n\x1a\n" +
            png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def write_indexed(path, width, height, indices, palette, transparent_index):
    """An 8-bit indexed PNG with a full 256-colour palette."""
    palette = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    raw = b"".join(b"\x00" + bytes(row) for row in indices)
    trns = bytes(0 if i == transparent_index else 255 for i in range(256))
    data = (b"\x89PNG\r\n\x1a\n" +
            png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) +
            png_chunk(b"PLTE", bytes(c for rgb in palette for c in rgb)) +
            png_chunk(b"tRNS", trns) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def over(dst, src, alpha):
    """src colour (rgb) over dst (rgba) with coverage alpha 0..1."""
    if alpha <= 0:
        return dst
    r, g, b, a = dst
    a0 = a / 255.0
    out_a = alpha + a0 * (1 - alpha)
    if out_a == 0:
        return (0, 0, 0, 0)
    mix = lambda s, d: int(round((s * alpha + d * a0 * (1 - alpha)) / out_a))
    return (mix(src[0], r), mix(src[1], g), mix(src[2], b), int(round(out_a * 255)))


def coverage(size, inside, samples=4):
    """Fraction of each pixel's sub-samples for which inside(x, y) holds,
    coordinates in units of the picture's width (0..1)."""
    grid = []
    for py in range(size):
        row = []
        for px in range(size):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    hits += inside(x, y)
            row.append(hits / (samples * samples))
        grid.append(row)
    return grid


# --- main icon ---------------------------------------------------------------

# An 8 x 8 brick wall in a game palette's few colours.
MORTAR = (92, 78, 64)
BRICKS = [(168, 84, 46), (190, 104, 58), (146, 70, 40), (204, 126, 72)]


def wall_cell(cx, cy):
    if cy % 4 == 3:
        return MORTAR
    offset = 0 if (cy // 4) % 2 == 0 else 2
    if (cx + offset) % 4 == 3:
        return MORTAR
    return BRICKS[((cx + offset) // 4 * 3 + cy // 4 + cy) % len(BRICKS)]


def wall_blocky(u, v):
    return wall_cell(min(7, int(u * 8)), min(7, int(v * 8)))


def wall_smooth(u, v):
    # Bilinear between cell centres: what the blur makes of the blocks.
    x = u * 8 - 0.5
    y = v * 8 - 0.5
    x0, y0 = math.floor(x), math.floor(y)
    tx, ty = x - x0, y - y0
    c = lambda cx, cy: wall_cell(min(7, max(0, cx)), min(7, max(0, cy)))
    top = lerp(c(x0, y0), c(x0 + 1, y0), tx)
    bottom = lerp(c(x0, y0 + 1), c(x0 + 1, y0 + 1), tx)
    return lerp(top, bottom, ty)


def main_icon(size):
    border = max(1, size // 16)
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            u = (px + 0.5) / size
            v = (py + 0.5) / size
            if px < border or py < border or px >= size - border or py >= size - border:
                row.append((40, 32, 28, 255))
                continue
            d = (px + py) - (size - 1)
            if abs(d) <= max(0, size // 32):
                row.append((250, 240, 200, 255))  # the seam between before and after
            elif d < 0:
                row.append(wall_blocky(u, v) + (255,))
            else:
                row.append(wall_smooth(u, v) + (255,))
        pixels.append(row)
    return pixels


# --- question mark -----------------------------------------------------------

QUESTION = [
    ".###.",
    "#...#",
    "....#",
    "...#.",
    "..#..",
    ".....",
    "..#..",
]


def glyph_cells(glyph):
    return [(x, y) for y, line in enumerate(glyph) for x, ch in enumerate(line) if ch == "#"]


# --- help window icon --------------------------------------------------------

def help_icon(size):
    s = size
    page = lambda x, y: 0.16 <= x <= 0.78 and 0.06 <= y <= 0.94 and not (x + (0.94 - y) > 1.52 and False)
    fold = lambda x, y: x >= 0.62 and y <= 0.22 and (x - 0.62) > (y - 0.06)
    disc = lambda x, y: (x - 0.70) ** 2 + (y - 0.70) ** 2 <= 0.26 ** 2
    ring = lambda x, y: (x - 0.70) ** 2 + (y - 0.70) ** 2 <= 0.30 ** 2
    pixels = [[(0, 0, 0, 0)] * s for _ in range(s)]
    outline = coverage(s, lambda x, y: 0.14 <= x <= 0.80 and 0.04 <= y <= 0.96 and not fold(x, y))
    inner = coverage(s, lambda x, y: page(x, y) and not fold(x, y))
    for y in range(s):
        for x in range(s):
            pixels[y][x] = over(pixels[y][x], (90, 90, 100), outline[y][x])
            pixels[y][x] = over(pixels[y][x], (255, 255, 255), inner[y][x])
    # Lines of text on the page.
    for i in range(6):
        top = 0.18 + i * 0.11
        line = coverage(s, lambda x, y, top=top: 0.24 <= x <= (0.70 if i % 3 != 2 else 0.52)
                        and top <= y <= top + 0.045)
        for y in range(s):
            for x in range(s):
                pixels[y][x] = over(pixels[y][x], (150, 155, 170), line[y][x])
    ring_c = coverage(s, ring)
    disc_c = coverage(s, disc)
    for y in range(s):
        for x in range(s):
            pixels[y][x] = over(pixels[y][x], (255, 255, 255), ring_c[y][x])
            pixels[y][x] = over(pixels[y][x], (30, 90, 200), disc_c[y][x])
    # The question mark in the disc, one cell per pixel at 16, scaled above.
    cell = max(1, round(s / 32 * 1.5))
    gw, gh = 5 * cell, 7 * cell
    ox = round(0.70 * s - gw / 2)
    oy = round(0.70 * s - gh / 2)
    for cx, cy in glyph_cells(QUESTION):
        for dy in range(cell):
            for dx in range(cell):
                X, Y = ox + cx * cell + dx, oy + cy * cell + dy
                if 0 <= X < s and 0 <= Y < s:
                    pixels[Y][X] = (255, 255, 255, 255)
    return pixels


# --- Help button picture (15 x 15, indexed) ----------------------------------

def help_button():
    size = 15
    # Palette: 0 transparent, 1 white, then 32 shades of blue from the rim in.
    palette = [(255, 0, 255), (255, 255, 255)]
    blues = [lerp((18, 52, 140), (70, 140, 235), i / 31) for i in range(32)]
    palette += blues
    cov = coverage(size, lambda x, y: (x - 0.5) ** 2 + (y - 0.5) ** 2 <= 0.5 ** 2, samples=6)
    indices = []
    for py in range(size):
        row = []
        for px in range(size):
            if cov[py][px] < 0.35:
                row.append(0)
                continue
            # Lighter towards the upper left, as if lit from there.
            light = 1 - math.hypot(px - 5, py - 4) / 13
            row.append(2 + max(0, min(31, int(light * 31))))
        indices.append(row)
    for cx, cy in glyph_cells(QUESTION):
        indices[4 + cy - 1][5 + cx] = 1
    return size, indices, palette


# --- button pictures -------------------------------------------------------

def draw(size, layers):
    """layers: (colour, inside(x, y)) painted in order, antialiased; rows of rgba."""
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for colour, inside in layers:
        cov = coverage(size, inside, samples=6)
        for y in range(size):
            for x in range(size):
                pixels[y][x] = over(pixels[y][x], colour, cov[y][x])
    return pixels


def near_segment(x, y, a, b, width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2


def check_mark(x, y, width):
    return near_segment(x, y, (0.16, 0.52), (0.40, 0.78), width) or \
        near_segment(x, y, (0.40, 0.78), (0.86, 0.22), width)


def cross(x, y, width):
    return near_segment(x, y, (0.22, 0.22), (0.78, 0.78), width) or \
        near_segment(x, y, (0.78, 0.22), (0.22, 0.78), width)


def arrow(x, y, width):
    # Three quarters of a ring, open at the upper right, with a head there.
    r = math.hypot(x - 0.5, y - 0.52)
    angle = math.degrees(math.atan2(0.52 - y, x - 0.5)) % 360
    ring = abs(r - 0.30) <= width / 2 and not (10 <= angle <= 80)
    head = (x >= 0.52 and y <= 0.46 and (x - 0.52) + (0.46 - y) <= 0.36) and x <= 0.86 and y >= 0.10
    return ring or head


BUTTON_SIZES = (16, 24, 32)


def button_picture(name, size):
    """A white-edged glyph: "ok", "cancel" or "retry"."""
    glyph, colour, outer, inner = {
        "ok": (check_mark, (24, 150, 40), 0.30, 0.18),
        "cancel": (cross, (200, 30, 30), 0.30, 0.18),
        "retry": (arrow, (30, 90, 200), 0.26, 0.15),
    }[name]
    return draw(size, [((255, 255, 255), lambda x, y: glyph(x, y, outer)),
                       (colour, lambda x, y: glyph(x, y, inner))])


def main():
    for name in ("ok", "cancel", "retry"):
        for size in BUTTON_SIZES:
            write_rgba(os.path.join(HERE, f"{name}-{size}.png"), size, size, button_picture(name, size))
    for size in (16, 32, 48, 128, 256):
        write_rgba(os.path.join(HERE, f"texmend-{size}.png"), size, size, main_icon(size))
    for size in (16, 32):
        write_rgba(os.path.join(HERE, f"help-{size}.png"), size, size, help_icon(size))
    size, indices, palette = help_button()
    write_indexed(os.path.join(HERE, "helpbutton.png"), size, size, indices, palette, 0)


if __name__ == "__main__":
    main()
