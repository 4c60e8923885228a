/*
 * Generates repeatable sample art: level palettes built from colormap names, and paletted textures
 * in thirteen patterns drawn pixel by pixel. Random choices come from a SplitMix64 seeded from the
 * caller's seed (for palettes, mixed with the lowered colormap name), so the same arguments give
 * the same bytes. MakeLevelPalette lays out fixed effect ramps and, from kFirstRampIndex on,
 * sixteen shades of each Ramp. The Draw functions return one palette index per pixel through
 * ShadeIndex(ramp, shade), except that the transparent patterns write index 0 for their holes.
 * DrawTexture picks the drawer and decides how the frame number enters the seed.
 */
#include "SampleArt.h"

#include <algorithm>
#include <cstdlib>

#include "SplitMix64.h"

namespace texmend::samplegen {

// Names repeat and two entries are empty, which DistinctColormaps drops; their mixed case matches
// kTints only after Lower.
const std::array<std::string_view, 22> kJediKnightColormaps = {
    "dflt",    "01narsh",  "01narsh", "03house",   "04farm",   "",      "06Baron", "01narsh",
    "06Baron", "09Fuel",   "10Cargo", "11Pic",     "12Escape", "",      "15Maw",   "15Maw",
    "16Fall",  "17Sarris", "15Maw",   "19descent", "20Val",    "20Val",
};

// Same form as kJediKnightColormaps, with no empty entries.
const std::array<std::string_view, 15> kMotsColormaps = {
    "dflt",    "06Baron", "01narsh", "01narsh", "01narsh", "06Baron", "06Baron", "06Baron",
    "06Baron", "01narsh", "10Cargo", "01narsh", "01narsh", "54sith",  "54sith",
};

namespace {

// Only ASCII A..Z change, so "06Baron" and "06baron" give the same entry name, tint and palette
// seed; other bytes pass through unchanged.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

struct Rgb {
    int r, g, b;
};

// Full-light colour of each Ramp, in Ramp order.
constexpr std::array<Rgb, kRampCount> kRampColors = {{
    {200, 200, 200},  // Grey
    {185, 175, 155},  // Stone
    {175, 85, 60},    // Brick
    {150, 100, 60},   // Wood
    {220, 190, 135},  // Sand
    {195, 105, 50},   // Rust
    {150, 168, 190},  // Steel
    {95, 150, 75},    // Moss
    {150, 150, 85},   // Olive
    {90, 120, 180},   // Panel
    {240, 200, 45},   // Hazard
    {60, 175, 170},   // Teal
    {145, 95, 175},   // Purple
    {115, 115, 125},  // DarkMetal
    {255, 245, 210},  // Glow
}};

// Each level's light, per mille of red, green and blue.
struct Tint {
    std::string_view name;  // lower case
    int r, g, b;
};
constexpr std::array<Tint, 15> kTints = {{
    {"dflt", 1000, 1000, 1000},
    {"01narsh", 1100, 960, 800},
    {"03house", 1050, 1000, 920},
    {"04farm", 1120, 1020, 780},
    {"06baron", 850, 950, 1150},
    {"09fuel", 900, 1080, 880},
    {"10cargo", 950, 1000, 1060},
    {"11pic", 1000, 900, 1060},
    {"12escape", 920, 930, 1020},
    {"15maw", 1200, 850, 800},
    {"16fall", 1050, 950, 1000},
    {"17sarris", 850, 1060, 1060},
    {"19descent", 820, 820, 920},
    {"20val", 1100, 900, 1100},
    {"54sith", 1000, 800, 1200},
}};

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// ---------------------------------------------------------------- noise

// 3t^2 - 2t^3 for t in 0..256 (8.8 fixed point).
int Smooth(int t)
{
    // Keeps the ends and the middle fixed while flattening the slope at both ends: Smooth(0) = 0,
    // Smooth(128) = 128, Smooth(256) = 256.
    return (t * t * (768 - 2 * t)) >> 16;
}

// Value noise, 0..255 per pixel, over a gx x gy lattice that spans the
// texture once and wraps, so the noise tiles with the texture.
std::vector<uint8_t> ValueNoise(int w, int h, int gx, int gy, SplitMix64& rng)
{
    // Lattice sides below 1 become 1. One rng draw is taken per lattice point, so a larger lattice
    // shifts every draw that follows in the caller.
    gx = std::max(1, gx);
    gy = std::max(1, gy);
    std::vector<int> lattice(size_t(gx) * size_t(gy));
    for (int& v : lattice)
        v = int(rng.Next() & 255);

    struct Axis {
        int c0, c1, t;
    };
    // Maps pixel i to a lattice cell and an eased 8-bit fraction. With n = 64 and g = 4, pixel 20
    // gives f = 320, cell 1 to 2 and fraction 64, which Smooth turns into 40.
    auto axis = [](int n, int g) {
        std::vector<Axis> out(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int64_t f = int64_t(i) * g * 256 / n;
            const int c = int(f >> 8);
            // The last cell pairs g-1 with 0, so the right and bottom edges blend back into the
            // first lattice column and row, and the noise tiles.
            out[size_t(i)] = {c % g, (c + 1) % g, Smooth(int(f & 255))};
        }
        return out;
    };
    const auto xs = axis(w, gx);
    const auto ys = axis(h, gy);
    std::vector<uint8_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const Axis& ay = ys[size_t(y)];
        const int* row0 = &lattice[size_t(ay.c0 * gx)];
        const int* row1 = &lattice[size_t(ay.c1 * gx)];
        uint8_t* dst = &out[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x) {
            const Axis& ax = xs[size_t(x)];
            // Bilinear blend in fixed point: top and bottom are scaled by 256, the vertical blend
            // by another 256, and the >> 16 brings the result back to 0..255.
            const int top = row0[ax.c0] * 256 + (row0[ax.c1] - row0[ax.c0]) * ax.t;
            const int bottom = row1[ax.c0] * 256 + (row1[ax.c1] - row1[ax.c0]) * ax.t;
            dst[x] = uint8_t((top * 256 + (bottom - top) * ay.t) >> 16);
        }
    }
    return out;
}

// Three octaves of value noise, weighted 4:2:1.
std::vector<uint8_t> Fractal(int w, int h, int g, SplitMix64& rng)
{
    auto a = ValueNoise(w, h, g, g, rng);
    const auto b = ValueNoise(w, h, g * 2, g * 2, rng);
    const auto c = ValueNoise(w, h, g * 4, g * 4, rng);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = uint8_t((a[i] * 4 + b[i] * 2 + c[i]) / 7);
    return a;
}

// -1, 0 or +1 now and then: the grain of a surface.
int Speck(SplitMix64& rng)
{
    // Below(8) is drawn for every pixel that calls this: a result of 0 gives -1, 1 gives +1,
    // anything else 0.
    const uint32_t r = rng.Below(8);
    return r == 0 ? -1 : (r == 1 ? 1 : 0);
}

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h)) {}
    uint8_t& At(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    std::vector<uint8_t> Take() { return std::move(px_); }
    int W() const { return w_; }
    int H() const { return h_; }

private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

template <size_t N>
Ramp PickRamp(SplitMix64& rng, const Ramp (&choices)[N])
{
    // A ramp listed twice in `choices` is returned for two of the N values Below can give, which
    // weights it more heavily.
    return choices[rng.Below(uint32_t(N))];
}

// Large, soft variation of a surface: -2..+1.
int Stain(uint8_t v)
{
    // Integer division truncates toward zero: v = 0 gives -3, 113..207 give 0, and 255 gives +1.
    return (int(v) - 160) / 48;
}

// ---------------------------------------------------------------- opaque

std::vector<uint8_t> DrawBrick(int w, int h, SplitMix64& rng)
{
    const Ramp ramp = PickRamp(rng, {Ramp::Brick, Ramp::Brick, Ramp::Stone, Ramp::Sand, Ramp::Rust});
    // The row count is forced even so that the stagger alternates cleanly and the bottom row meets
    // the unshifted top row when the texture tiles. For h = 64 this gives 8 rows of 8 pixels.
    int rows = Clamp(h / 8, 2, 32) & ~1;
    const int bh = std::max(1, h / rows);
    const int cols = std::max(1, w / (2 * bh));
    const int bw = std::max(1, w / cols);
    const int mortar = bh >= 16 ? 2 : 1;
    std::vector<int> brickShade(size_t(rows) * size_t(cols));
    for (int& s : brickShade)
        s = rng.Range(6, 10);
    const auto stain = ValueNoise(w, h, 4, 4, rng);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        // Rows left over when h is not a multiple of bh join the last brick row instead of
        // starting a new one.
        const int row = std::min(y / bh, rows - 1);
        const int yIn = y - row * bh;
        // Odd rows shift by half a brick; the modulo wraps the shift around the texture width.
        const int shift = (row & 1) ? bw / 2 : 0;
        for (int x = 0; x < w; ++x) {
            const int xx = (x + shift) % w;
            const int col = std::min(xx / bw, cols - 1);
            const int xIn = xx - col * bw;
            const int st = Stain(stain[size_t(y) * size_t(w) + size_t(x)]);
            // Mortar takes the first one or two lines of each brick and uses the Grey ramp,
            // whatever ramp the bricks got.
            if (yIn < mortar || xIn < mortar) {
                c.At(x, y) = ShadeIndex(Ramp::Grey, 4 + st + Speck(rng));
                continue;
            }
            int s = brickShade[size_t(row) * size_t(cols) + size_t(col)] + st + Speck(rng);
            // Bevel: the first line below the mortar is lit and the last line is darkened,
            // vertically by 2 and horizontally by 1.
            if (yIn == mortar)
                s += 2;
            if (yIn == bh - 1)
                s -= 2;
            if (xIn == mortar)
                s += 1;
            if (xIn == bw - 1)
                s -= 1;
            c.At(x, y) = ShadeIndex(ramp, s);
        }
    }
    return c.Take();
}

std::vector<uint8_t> DrawTile(int w, int h, SplitMix64& rng)
{
    const Ramp ramp = PickRamp(rng, {Ramp::Grey, Ramp::Sand, Ramp::Teal, Ramp::Stone, Ramp::Panel});
    // One tile per 16 pixels each way, from 1 to 8 tiles; leftover pixels fall into the last tile
    // through the min below.
    const int nx = Clamp(w / 16, 1, 8), ny = Clamp(h / 16, 1, 8);
    const int tw = std::max(1, w / nx), th = std::max(1, h / ny);
    const int a = rng.Range(7, 10);
    const int b = a + rng.Range(-3, 3);
    const auto stain = ValueNoise(w, h, 4, 4, rng);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        const int ty = std::min(y / th, ny - 1), yIn = y - ty * th;
        for (int x = 0; x < w; ++x) {
            const int tx = std::min(x / tw, nx - 1), xIn = x - tx * tw;
            const int st = Stain(stain[size_t(y) * size_t(w) + size_t(x)]);
            // Grout is drawn only when a tile is wider or taller than 2, so tiny tiles are not all
            // grout.
            if ((xIn == 0 && tw > 2) || (yIn == 0 && th > 2)) {
                c.At(x, y) = ShadeIndex(Ramp::Grey, 3 + st);
                continue;
            }
            // Neighbouring tiles alternate between shades a and b in a checkerboard.
            int s = ((tx + ty) & 1 ? b : a) + st + Speck(rng);
            if (xIn == 1 || yIn == 1)
                s += 2;
            if (xIn == tw - 1 || yIn == th - 1)
                s -= 2;
            c.At(x, y) = ShadeIndex(ramp, s);
        }
    }
    return c.Take();
}

std::vector<uint8_t> DrawRock(int w, int h, SplitMix64& rng)
{
    const Ramp ramp = PickRamp(rng, {Ramp::Stone, Ramp::Stone, Ramp::Sand, Ramp::Moss, Ramp::Rust, Ramp::Grey});
    // Lattice of at least 2 cells: a 64x64 texture gives g = 4, so the octaves use 4, 8 and 16
    // cells.
    const int g = std::max(2, std::min(w, h) / 16);
    const auto f = Fractal(w, h, g, rng);
    const auto crack = ValueNoise(w, h, g + 1, g + 1, rng);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int v = f[size_t(y) * size_t(w) + size_t(x)];
            // Light from the top left: brighter where the surface rises.
            const int next = f[size_t((y + 1) % h) * size_t(w) + size_t((x + 1) % w)];
            // With v = 200 and next = 140 the shade is 2 + 9 + 10 = 21; a slope that falls toward
            // the lower right brightens a pixel.
            int s = 2 + v * 12 / 256 + (v - next) / 6;
            // Pixels whose crack noise is within 3 of 128 darken by 4, and those within 6 by 2,
            // which traces thin lines along a mid-level contour.
            const int k = std::abs(int(crack[size_t(y) * size_t(w) + size_t(x)]) - 128);
            if (k < 4) {
                s -= 4;
            } else if (k < 7) {
                s -= 2;
            }
            c.At(x, y) = ShadeIndex(ramp, s + Speck(rng));
        }
    }
    return c.Take();
}

std::vector<uint8_t> DrawPanel(int w, int h, SplitMix64& rng)
{
    const Ramp ramp = PickRamp(rng, {Ramp::Panel, Ramp::Steel, Ramp::DarkMetal, Ramp::Olive});
    // The texture is split into 2 panels along an axis only when it is at least 64 pixels on that
    // axis.
    const int nx = w >= 64 ? 2 : 1, ny = h >= 64 ? 2 : 1;
    const int pw = w / nx, ph = h / ny;
    const int base = rng.Range(7, 9);
    // Drawn once per texture, so either every panel gets the hazard stripe or none does.
    const bool stripe = rng.Chance(1, 3);
    const int rivet = std::max(2, std::min(pw, ph) / 8);
    std::vector<int> panelShade(size_t(nx) * size_t(ny));
    for (int& s : panelShade)
        s = base + rng.Range(-1, 1);
    const auto stain = ValueNoise(w, h, 3, 3, rng);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        const int py = std::min(y / ph, ny - 1), yIn = y - py * ph;
        for (int x = 0; x < w; ++x) {
            const int px = std::min(x / pw, nx - 1), xIn = x - px * pw;
            uint8_t out;
            // Each panel's first row and column are a dark seam; the next row and column are a
            // highlight, but only when the panel is at least 8 by 8.
            if (xIn == 0 || yIn == 0) {
                out = ShadeIndex(ramp, 2);
            } else if ((xIn == 1 || yIn == 1) && pw >= 8 && ph >= 8) {
                out = ShadeIndex(ramp, 12);
            } else if (stripe && yIn >= ph * 3 / 4 && yIn < ph * 7 / 8) {
                const int sw = std::max(2, pw / 8);
                out = ((x + y) / sw) & 1 ? ShadeIndex(Ramp::Hazard, 11) : ShadeIndex(Ramp::DarkMetal, 3);
            } else {
                int s = panelShade[size_t(py) * size_t(nx) + size_t(px)] + (ph / 2 - yIn) * 2 / ph +
                        Stain(stain[size_t(y) * size_t(w) + size_t(x)]) + Speck(rng);
                if (pw >= 16 && ph >= 16) {
                    // Rivets sit `rivet` pixels in from each corner as single bright pixels, each
                    // with a dark pixel diagonally down and right of it.
                    const bool nearX = xIn == rivet || xIn == pw - 1 - rivet;
                    const bool nearY = yIn == rivet || yIn == ph - 1 - rivet;
                    const bool shadowX = xIn == rivet + 1 || xIn == pw - rivet;
                    const bool shadowY = yIn == rivet + 1 || yIn == ph - rivet;
                    if (nearX && nearY)
                        s = 14;
                    else if (shadowX && shadowY)
                        s = 3;
                }
                out = ShadeIndex(ramp, s);
            }
            c.At(x, y) = out;
        }
    }
    return c.Take();
}

std::vector<uint8_t> DrawWood(int w, int h, SplitMix64& rng)
{
    const Ramp ramp = PickRamp(rng, {Ramp::Wood, Ramp::Wood, Ramp::Olive, Ramp::Sand});
    const int planks = Clamp(h / 16, 2, 8);
    const int ph = std::max(1, h / planks);
    std::vector<int> plankShade(static_cast<size_t>(planks));
    for (int& s : plankShade)
        s = rng.Range(6, 10);
    // Two lattice cells across and six per plank down stretch the grain into streaks that run
    // along the planks.
    const auto grain = ValueNoise(w, h, 2, planks * 6, rng);
    const auto fine = ValueNoise(w, h, std::max(2, w / 4), std::max(2, h / 2), rng);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        const int p = std::min(y / ph, planks - 1), yIn = y - p * ph;
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            int s = plankShade[size_t(p)] + (int(grain[i]) - 128) * 3 / 128 + (int(fine[i]) - 128) / 96;
            // A dark seam tops each plank, with a lit line just under it.
            if (yIn == 0)
                s = 2;
            else if (yIn == 1)
                s += 2;
            // Two knots per plank at 1/8 and 5/8 of the width: a bright pixel with a dark one
            // diagonally below and right of it.
            if (yIn == ph / 2 && (x == w / 8 || x == w * 5 / 8))
                s = 13;
            if (yIn == ph / 2 + 1 && (x == w / 8 + 1 || x == w * 5 / 8 + 1))
                s = 3;
            c.At(x, y) = ShadeIndex(ramp, s);
        }
    }
    return c.Take();
}

std::vector<uint8_t> DrawTread(int w, int h, SplitMix64& rng)
{
    const Ramp ramp = PickRamp(rng, {Ramp::Steel, Ramp::DarkMetal, Ramp::Grey});
    // Cells are at least 4 pixels; bars are 3 pixels thick once a cell reaches 8, and 1 pixel
    // thick below that.
    const int cell = std::max(4, std::min(w, h) / 8);
    const int t = cell >= 8 ? 1 : 0;
    auto onBar = [&](int x, int y) {
        // Wrapping lets the shadow test at x-1, y-1 look across the texture's edge.
        x = (x + w) % w;
        y = (y + h) % h;
        const int cx = x / cell, cy = y / cell, xIn = x % cell, yIn = y % cell;
        if (xIn < 1 || yIn < 1 || xIn > cell - 2 || yIn > cell - 2)
            return false;
        // Alternate cells in a checkerboard hold the two diagonals, which gives the crossing
        // pattern of a tread plate; the outer ring of each cell is never bar.
        return ((cx + cy) & 1) ? std::abs(xIn + yIn - (cell - 1)) <= t : std::abs(xIn - yIn) <= t;
    };
    const auto stain = ValueNoise(w, h, 4, 4, rng);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int s;
            // A pixel whose up-left neighbour is on a bar is shadowed, so the bars appear raised
            // toward the top left.
            if (onBar(x, y))
                s = 12;
            else if (onBar(x - 1, y - 1))
                s = 4;
            else
                s = 7 + Stain(stain[size_t(y) * size_t(w) + size_t(x)]) + Speck(rng);
            c.At(x, y) = ShadeIndex(ramp, s);
        }
    }
    return c.Take();
}

// A framed surface: bevelled border of DarkMetal around an inside drawn by `inside`.
template <typename F>
std::vector<uint8_t> Framed(int w, int h, F&& inside)
{
    // The border is 1/16 of the shorter side, at least 1; the inner drawer gets coordinates and a
    // size with the border taken off.
    const int b = std::max(1, std::min(w, h) / 16);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            if (edge < b) {
                // Outer ring 8, inner ring 2 and 5 between; when b = 1 the single ring is 8,
                // because edge == 0 is tested first.
                const int s = edge == 0 ? 8 : (edge == b - 1 ? 2 : 5);
                c.At(x, y) = ShadeIndex(Ramp::DarkMetal, s);
            } else {
                c.At(x, y) = inside(x - b, y - b, w - 2 * b, h - 2 * b);
            }
        }
    }
    return c.Take();
}

std::vector<uint8_t> DrawLight(int w, int h, SplitMix64& rng, int frame)
{
    const Ramp ramp = PickRamp(rng, {Ramp::Glow, Ramp::Glow, Ramp::Hazard, Ramp::Teal});
    // Odd frames dim the whole strip by 4 shades, which gives a two-frame flicker.
    const int dim = (frame & 1) ? 4 : 0;
    return Framed(w, h, [&](int x, int y, int iw, int ih) {
        // Brightest along the long axis of the strip.
        const int d = iw >= ih ? std::abs(2 * y - (ih - 1)) * 10 / std::max(1, ih)
                               : std::abs(2 * x - (iw - 1)) * 10 / std::max(1, iw);
        // d runs from about 0 at the centre line to 10 at the edges: with ih = 8, y = 0 gives 8
        // and y = 3 gives 1.
        return ShadeIndex(ramp, 15 - d - dim);
    });
}

std::vector<uint8_t> DrawHazard(int w, int h, SplitMix64& rng)
{
    // Diagonal stripes a quarter of the shorter side wide alternate Hazard and DarkMetal.
    const int sw = std::max(2, std::min(w, h) / 4);
    const auto stain = ValueNoise(w, h, 4, 4, rng);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Where the stain noise is above 200 the yellow darkens by 3; the dark stripes are
            // left alone.
            const int dirt = stain[size_t(y) * size_t(w) + size_t(x)] > 200 ? -3 : 0;
            c.At(x, y) = ((x + y) / sw) & 1 ? ShadeIndex(Ramp::Hazard, 11 + dirt + Speck(rng))
                                            : ShadeIndex(Ramp::DarkMetal, 3 + Speck(rng));
        }
    }
    return c.Take();
}

// A computer screen with lines of text scrolling up one line a frame.
std::vector<uint8_t> DrawScreen(int w, int h, uint64_t seed, int frame)
{
    // Character cells are at least 3 pixels tall and 2 wide; the last row and column of each cell
    // stay dark as spacing.
    const int lineHeight = std::max(3, h / 10);
    const int charWidth = std::max(2, w / 16);
    return Framed(w, h, [&](int x, int y, int, int) {
        // Adding frame to the line number scrolls the text: in frame f, text line k shows what
        // text line k + 1 showed in frame f - 1.
        const int line = y / lineHeight + frame, yIn = y % lineHeight;
        const int ch = x / charWidth, xIn = x % charWidth;
        // Each line's rng depends only on seed and line number, never on frame or pixel, so a line
        // keeps its length and glyphs while it scrolls.
        SplitMix64 lineRng(seed ^ (uint64_t(line) * 0x9E37u));
        // Below(14) + 2 characters; cells past that length stay blank.
        const int length = int(lineRng.Below(14)) + 2;
        if (yIn == lineHeight - 1 || xIn == charWidth - 1 || ch >= length) {
            return ShadeIndex(Ramp::Teal, 2);
        }
        SplitMix64 glyph(seed ^ (uint64_t(line) << 20) ^ (uint64_t(ch) << 8));
        const uint64_t bits = glyph.Next();
        if (glyph.Chance(1, 6))
            return ShadeIndex(Ramp::Teal, 2);  // a space
        // The 64 glyph bits are read by position in the cell, wrapping past 64, so every cell of a
        // character gets the same bit pattern.
        return (bits >> ((yIn * charWidth + xIn) & 63)) & 1 ? ShadeIndex(Ramp::Teal, 13) : ShadeIndex(Ramp::Teal, 3);
    });
}

// ---------------------------------------------------------------- transparent

std::vector<uint8_t> DrawGrate(int w, int h, SplitMix64& rng)
{
    const Ramp ramp = PickRamp(rng, {Ramp::Steel, Ramp::Rust, Ramp::DarkMetal});
    const int cell = std::max(4, std::min(w, h) / 8);
    // Bars take the first t pixels of each cell in both directions; everything else in the cell is
    // a hole.
    const int t = std::max(1, cell / 4);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int xIn = x % cell, yIn = y % cell;
            if (xIn >= t && yIn >= t) {
                // Raw index 0 rather than a ShadeIndex colour: this is what makes the pattern
                // transparent.
                c.At(x, y) = 0;
                continue;
            }
            int s = 9 + Speck(rng);
            if (xIn == 0 || yIn == 0)
                s = 12;
            else if (t >= 2 && (xIn == t - 1 || yIn == t - 1))
                s = 5;
            c.At(x, y) = ShadeIndex(ramp, s);
        }
    }
    return c.Take();
}

std::vector<uint8_t> DrawRailing(int w, int h, SplitMix64& rng)
{
    const Ramp ramp = PickRamp(rng, {Ramp::Steel, Ramp::DarkMetal, Ramp::Rust, Ramp::Olive});
    // Top and bottom rails 1/8 of the height, with vertical bars every `pitch` pixels between
    // them; the rest is index 0.
    const int pitch = std::max(4, w / 8);
    const int t = std::max(1, pitch / 4);
    const int rail = std::max(1, h / 8);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int xIn = x % pitch;
            int s;
            if (y < rail || y >= h - rail) {
                const int yIn = y < rail ? y : y - (h - rail);
                s = yIn == 0 ? 13 : (yIn == rail - 1 ? 4 : 10);
            } else if (xIn < t) {
                s = xIn == 0 ? 12 : 8;
            } else {
                c.At(x, y) = 0;
                continue;
            }
            c.At(x, y) = ShadeIndex(ramp, s + Speck(rng));
        }
    }
    return c.Take();
}

std::vector<uint8_t> DrawMesh(int w, int h, SplitMix64& rng)
{
    const Ramp ramp = PickRamp(rng, {Ramp::Steel, Ramp::Grey, Ramp::Rust});
    const int cell = std::max(4, std::min(w, h) / 8);
    const int t = cell >= 8 ? 2 : 1;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool a = (x + y) % cell < t;
            // C++ % keeps the sign of x - y, so the value is folded into 0..cell-1: x = 1, y = 3,
            // cell = 8 gives -2, then 6.
            const bool b = ((x - y) % cell + cell) % cell < t;
            if (!a && !b) {
                c.At(x, y) = 0;
                continue;
            }
            // Crossings of the two wire families are brighter than single wires.
            c.At(x, y) = ShadeIndex(ramp, (a && b ? 13 : 10) + Speck(rng));
        }
    }
    return c.Take();
}

std::vector<uint8_t> DrawPerforated(int w, int h, SplitMix64& rng)
{
    const Ramp ramp = PickRamp(rng, {Ramp::Panel, Ramp::Steel, Ramp::DarkMetal});
    const int cell = std::max(4, std::min(w, h) / 4);
    // A hole of radius 3/10 of the cell sits at each cell centre: cell = 16 gives r = 4.
    const int r = cell * 3 / 10;
    const int base = rng.Range(7, 9);
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = x % cell - cell / 2, dy = y % cell - cell / 2;
            const int d2 = dx * dx + dy * dy;
            if (d2 <= r * r) {
                c.At(x, y) = 0;
                continue;
            }
            int s = base + Speck(rng);
            // With r = 4, holes cover d2 up to 16 and the rim covers 17..25; the rim is lit where
            // dx + dy > 0 and darkened on the opposite side.
            if (d2 <= (r + 1) * (r + 1))
                s += (dx + dy) > 0 ? 3 : -3;  // the hole's lit rim
            c.At(x, y) = ShadeIndex(ramp, s);
        }
    }
    return c.Take();
}

}  // namespace

std::string ColormapEntryName(std::string_view colormap)
{
    // "06Baron" gives misc\cmp\06baron.cmp.
    return "misc\\cmp\\" + Lower(colormap) + ".cmp";
}

std::vector<std::string_view> DistinctColormaps(std::span<const std::string_view> table)
{
    // First occurrences are kept in table order and empty names are skipped; the comparison is
    // exact, so names that differ only in case both stay.
    std::vector<std::string_view> out;
    for (std::string_view name : table) {
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    }
    return out;
}

TPalette MakeLevelPalette(std::string_view colormap, uint64_t seed)
{
    const std::string name = Lower(colormap);
    // The palette depends on the lowered name, so the same colormap gives the same palette
    // whatever its case.
    SplitMix64 rng(MixSeed(seed, name));
    Rgb tint{};
    const auto known = std::find_if(kTints.begin(), kTints.end(), [&](const Tint& t) { return t.name == name; });
    if (known != kTints.end()) {
        tint = {known->r, known->g, known->b};
    } else {
        // An unknown name takes three rng draws for its tint, which shifts every ramp jitter draw
        // after it.
        tint = {rng.Range(800, 1200), rng.Range(800, 1200), rng.Range(800, 1200)};
    }

    // Palette entries that no put reaches keep the zeros of this value-initialised palette.
    TPalette p{};
    auto put = [&](int index, int r, int g, int b) {
        p[size_t(index) * 3] = uint8_t(r);
        p[size_t(index) * 3 + 1] = uint8_t(g);
        p[size_t(index) * 3 + 2] = uint8_t(b);
    };
    // 1..15: fixed red, green and blue ramps for effects, as in the games.
    constexpr int kFixed[5] = {255, 203, 155, 107, 59};
    // Indices 1..5 hold the red ramp, 6..10 green and 11..15 blue, each falling from 255 to 59.
    for (int i = 0; i < 5; ++i) {
        put(1 + i, kFixed[i], 0, 0);
        put(6 + i, 0, kFixed[i], 0);
        put(11 + i, 0, 0, kFixed[i]);
    }
    for (int ramp = 0; ramp < kRampCount; ++ramp) {
        const Rgb base = kRampColors[size_t(ramp)];
        // Each channel gets up to ±6% jitter and then the tint, capped at 255: Grey 200 with no
        // jitter and the dflt tint stays 200.
        const int channel[3] = {
            std::min(255, base.r * rng.Range(940, 1060) / 1000 * tint.r / 1000),
            std::min(255, base.g * rng.Range(940, 1060) / 1000 * tint.g / 1000),
            std::min(255, base.b * rng.Range(940, 1060) / 1000 * tint.b / 1000),
        };
        for (int shade = 0; shade < 16; ++shade) {
            // f runs from 110 at shade 0 to 1000 at shade 15; for Grey 200, shade 12 gives f = 822
            // and v = 164, which the highlight step raises to 171.
            const int f = 110 + shade * 890 / 15;  // per mille of full light
            int rgb[3];
            for (int k = 0; k < 3; ++k) {
                int v = channel[k] * f / 1000;
                if (shade >= 12)
                    v += (255 - v) * (shade - 11) * 8 / 100;  // highlights whiten
                // Values never fall below 2, even in the darkest shades.
                rgb[k] = Clamp(v, 2, 255);
            }
            // Each ramp takes a block of 16 consecutive indices, in Ramp order.
            put(kFirstRampIndex + ramp * 16 + shade, rgb[0], rgb[1], rgb[2]);
        }
    }
    return p;
}

bool IsTransparent(Pattern pattern)
{
    // Relies on the enum order: Grate and every pattern declared after it count as transparent.
    return pattern >= Pattern::Grate;
}

std::string_view PatternName(Pattern pattern)
{
    constexpr std::array<std::string_view, kPatternCount> kNames = {
        "brick", "tile", "rock", "panel", "wood", "tread", "light", "hazard", "screen", "grate", "rail", "mesh", "vent",
    };
    // Indexed by the enum value, so kNames must follow the Pattern order; Railing is named "rail"
    // and Perforated "vent".
    return kNames[size_t(pattern)];
}

std::vector<uint8_t> DrawTexture(Pattern pattern, int width, int height, uint64_t seed, int frame)
{
    const bool animated = pattern == Pattern::Screen || pattern == Pattern::Light;
    // Static patterns mix the frame into the seed, so each of their frames is drawn afresh. Screen
    // and Light keep the plain seed, so their ramp and layout stay fixed and only their
    // frame-driven parts change.
    SplitMix64 rng(animated ? seed : seed ^ (uint64_t(frame) * 0xD1B54A32D192ED03ull));
    // Widths and heights below 1 become 1, so a zero or negative size gives a 1-pixel texture.
    const int w = std::max(1, width), h = std::max(1, height);
    switch (pattern) {
    case Pattern::Brick:
        return DrawBrick(w, h, rng);
    case Pattern::Tile:
        return DrawTile(w, h, rng);
    case Pattern::Rock:
        return DrawRock(w, h, rng);
    case Pattern::Panel:
        return DrawPanel(w, h, rng);
    case Pattern::Wood:
        return DrawWood(w, h, rng);
    case Pattern::Tread:
        return DrawTread(w, h, rng);
    case Pattern::Light:
        return DrawLight(w, h, rng, frame);
    case Pattern::Hazard:
        return DrawHazard(w, h, rng);
    case Pattern::Screen:
        return DrawScreen(w, h, seed, frame);
    case Pattern::Grate:
        return DrawGrate(w, h, rng);
    case Pattern::Railing:
        return DrawRailing(w, h, rng);
    case Pattern::Mesh:
        return DrawMesh(w, h, rng);
    case Pattern::Perforated:
        return DrawPerforated(w, h, rng);
    }
    // Reached only for a value outside the enumerators handled above; it gives a flat mid-grey
    // texture.
    return std::vector<uint8_t>(size_t(w) * size_t(h), ShadeIndex(Ramp::Grey, 8));
}

}  // namespace texmend::samplegen
