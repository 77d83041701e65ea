#include "button/look10painter.h"

#include "common/colourmath.h"
#include "common/gdicanvas.h"
#include "common/rounding.h"

#include <algorithm>
#include <cmath>

namespace {

using Data = Look10Painter::Data;
using Face = Look10Painter::Face;

// The band colours of the three faces.
struct Bands {
    OleColor fill;
    std::array<OleColor, 35> side;
    std::array<OleColor, 12> top;
    std::array<OleColor, 11> bottom;
    std::array<OleColor, 12> topLeftRow0; // columns 6..17
};

const Bands kNormal = {
    0xEAE7E8,
    {0xF7F7F7, 0xA0A0A0, 0x999999, 0xC3C3C3, 0xC9C9C9, 0xD5D5D5, 0xD7D7D7, 0xDFDFDF, 0xE0E0E0,
     0xE0E0E0, 0xE4E4E4, 0xE6E8E6, 0xE8E7E7, 0xEAE7E8, 0xEAE7E8, 0xEAE7E8, 0xEAE7E8, 0xEAE7E8,
     0xEAE7E8, 0xEAE7E8, 0xEAE7E8, 0xEAE7E8, 0xE7E7E7, 0xE6E6E6, 0xE4E4E4, 0xE0E0E0, 0xE0E0E0,
     0xDEDEDE, 0xD9D9D9, 0xD3D3D3, 0xCCCCCC, 0xC3C3C3, 0xA3A3A3, 0x9C9C9C, 0xF6F6F6},
    {0x67696A, 0xF5F4F6, 0xF3F2F4, 0xEEEEEE, 0xEBEBEB, 0xEBE8EA, 0xEBE8EA, 0xEAEAEA, 0xE1E1E1, 0xE5E2E3,
     0xEAE7E8, 0xE8EBE9},
    {0xE8EBE9, 0xEEF1EF, 0xF2F2F2, 0xF5F5F5, 0xFFFEFE, 0xFFFFFF, 0xFDFDFD, 0xFEFEFE, 0xFBFBFB, 0x545454,
     0xC5C5C5},
    {0xFEFEFE, 0xE6E6E6, 0xACACAC, 0x7A7A7A, 0x6C6C6C, 0x6B6B6B, 0x6F6F6F, 0x716F6F, 0x727070, 0x676866,
     0x6C6D6B, 0x67696A},
};

const Bands kHot = {
    0xE2A66A,
    {0xF7F7F7, 0xB0A09E, 0x712E13, 0xBD5F14, 0xD17327, 0xD47F31, 0xD98C3D, 0xD9944B, 0xD7944F,
     0xDC9C55, 0xDC9B57, 0xE3A362, 0xE3A265, 0xE2A367, 0xE0A165, 0xE3A66A, 0xE3A66A, 0xE2A66A,
     0xE2A66A, 0xE2A66A, 0xE1A464, 0xE0A363, 0xE0A363, 0xE1A161, 0xE09F5B, 0xDE9855, 0xDC9752,
     0xDB934B, 0xD68D39, 0xD17F2D, 0xD67426, 0xC05D13, 0x7C3514, 0xAB9B98, 0xF6F6F6},
    {0x450608, 0xF1D4C9, 0xE5C8BD, 0xE8C0A1, 0xE0B898, 0xE3B48E, 0xE0B18B, 0xE9B47F, 0xCE9963, 0xDDA064,
     0xE2A66A, 0xE6AC76},
    {0xE6AC76, 0xF1B681, 0xF3BD8A, 0xFCC592, 0xF8CE97, 0xFED59E, 0xF7DDA3, 0xFFE6AD, 0xE9E2C5, 0x635D40,
     0xC5C5C5},
    {0xFEFEFE, 0xE6E5E5, 0xA9A5A5, 0x6C5E5E, 0x482729, 0x370D0C, 0x370706, 0x360605, 0x3A0606, 0x410807,
     0x450707, 0x450608},
};

const Bands kPressed = {
    0xCC9B6A,
    {0xF7F7F7, 0xA99D9B, 0x632D17, 0xA65A1D, 0xB96C2E, 0xBC7738, 0xC18242, 0xC2894E, 0xC18A52,
     0xC59157, 0xC59159, 0xCC9863, 0xCC9665, 0xCB9767, 0xC99565, 0xCC9A6A, 0xCC9A6A, 0xCC9B6A,
     0xCC9B6A, 0xCC9B6A, 0xCA9864, 0xC99763, 0xC99763, 0xCA9562, 0xC9945D, 0xC68E57, 0xC48C55,
     0xC3884E, 0xBE823E, 0xB97634, 0xBD6D2D, 0xA8581C, 0x6D3319, 0xA49794, 0xF6F6F6},
    {0x3C090A, 0xDEC7BE, 0xD3BCB2, 0xD4B39A, 0xCCAC92, 0xCFA88A, 0xCCA587, 0xD2A77D, 0xB98E62, 0xC69464,
     0xCC9B6A, 0xD0A175},
    {0xD0A175, 0xDAAA7F, 0xDCB087, 0xE4B88E, 0xE1BF93, 0xE7C699, 0xE2CC9D, 0xE9D5A6, 0xD7D2BA, 0x5A563E,
     0xC5C5C5},
    {0xFEFEFE, 0xE5E4E4, 0xA5A2A2, 0x675C5C, 0x422729, 0x300E0D, 0x300A09, 0x2F0908, 0x330909, 0x390A0A,
     0x3C0A0A, 0x3C090A},
};

// The shadow row under the lower corners, the same in every face.
const std::array<OleColor, 13> kBottomLeftRow = {0xFCFCFC, 0xF5F5F5, 0xEBEBEB, 0xE1E1E1, 0xD6D6D6,
                                                 0xCECECE, 0xC9C9C9, 0xC7C7C7, 0xC7C7C7, 0xC6C6C6,
                                                 0xC6C6C6, 0xC5C5C5, 0xC5C5C5}; // columns 5..17
const std::array<OleColor, 12> kBottomRightRow = {0xC5C5C5, 0xC5C5C5, 0xC6C6C6, 0xC6C6C6, 0xC6C6C6,
                                                  0xC9C9C9, 0xCECECE, 0xD7D7D7, 0xE1E1E1, 0xECECEC,
                                                  0xF6F6F6, 0xFDFDFD}; // columns W-17..W-6

OleColor Lerp(OleColor a, OleColor b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [t](int x, int y) { return int(controls::RoundHalfEven(x + (y - x) * t)); };
    return OleColors::Rgb(ch(ColourMath::Red(a), ColourMath::Red(b)),
                          ch(ColourMath::Green(a), ColourMath::Green(b)),
                          ch(ColourMath::Blue(a), ColourMath::Blue(b)));
}

// A band's colour at a fractional distance p from its outer end.
template <typename Get> OleColor Profile(Get at, int n, double p) {
    if (p <= 0) return at(0);
    if (p >= n - 1) return at(n - 1);
    const int i = int(std::floor(p));
    return Lerp(at(i), at(i + 1), p - i);
}

// The colour of a cap position, u columns in from the outer side and v rows
// in from the outer top or bottom. The bands are bent round a quarter circle
// of radius 9 that touches the side outline (2 columns in) and the top
// outline (row 0) or the bottom outline (1 row up from the shadow row), so
// the outline, the gloss inside it and the light or shadow outside it run
// on round the corner; outside the quarter circle's square the bands run
// straight.
struct Corner {
    bool top;
    bool left;
    const Bands* bands;

    OleColor Side(double p) const {
        if (left) return Profile([this](int i) { return bands->side[size_t(i)]; }, 18, p);
        return Profile([this](int i) { return bands->side[size_t(34 - i)]; }, 17, p);
    }
    OleColor Band(double q) const {
        auto at = [this](int i) { return top ? bands->top[size_t(i)] : bands->bottom[size_t(10 - i)]; };
        const int n = top ? 12 : 11;
        if (q < 0) return Lerp(at(0), 0xFEFEFE, -q / 1.3); // light outside the outline or shadow
        return Profile(at, n, q);
    }
    OleColor At(int u, int v) const {
        const double cu = 11.5, cv = top ? 9.5 : 10.5;
        const double bandOutline = top ? 0 : 1;
        const double du = cu - (u + 0.5), dv = cv - (v + 0.5);
        if (dv < 0) return Side(u);
        if (du < 0) return Band(v);
        const double dist = std::hypot(du, dv);
        const double e = 9.0 - dist;
        const double w = std::atan2(dv, du) / (M_PI / 2);
        return Lerp(Side(2 + e), Band(bandOutline + e), w);
    }
};

bool TopLeftPainted(int y, int x) {
    int first = 0;
    if (y == 0)
        first = 6;
    else if (y == 1)
        first = 5;
    else if (y <= 3)
        first = 3;
    else if (y == 4)
        first = 2;
    else if (y <= 7)
        first = 1;
    return x >= first;
}

bool TopRightPainted(int y, int j) {
    int last = 16;
    if (y == 0)
        last = 9;
    else if (y == 1)
        last = 11;
    else if (y == 2)
        last = 12;
    else if (y == 3)
        last = 13;
    else if (y == 4)
        last = 14;
    else if (y <= 7)
        last = 15;
    return j <= last;
}

bool BottomLeftPainted(int v, int x, bool normal) {
    if (v >= 6) return true;
    if (v == 5) return normal ? (x >= 1 && x <= 10) || x == 12 || x == 14 || x == 16 : x >= 1;
    if (v == 4) return normal ? x >= 1 && x != 9 : x >= 1;
    if (v >= 2) return x >= 2;
    if (v == 1) return x >= 3;
    return x >= 5;
}

bool BottomRightPainted(int v, int j, bool normal) {
    if (v >= 7) return true;
    if (v == 6) return j <= 15;
    if (v == 5) return normal ? j == 1 || j == 5 || j == 6 || (j >= 8 && j <= 15) : j <= 15;
    if (v == 4) return normal ? j <= 4 || j == 6 || (j >= 8 && j <= 15) : j <= 15;
    if (v == 3) return normal ? j <= 3 || (j >= 5 && j <= 14) : j <= 14;
    if (v == 2) return j <= 13;
    if (v == 1) return j <= 12;
    return j <= 11;
}

Data Build(const Bands& b, bool normal) {
    Data d;
    d.Fill = b.fill;
    d.SideBand = b.side;
    d.TopBand = b.top;
    d.BottomBand = b.bottom;
    d.TopRows = normal ? 13 : 11;
    d.BottomRows = normal ? 10 : 12;
    const Corner tl{true, true, &b}, tr{true, false, &b}, bl{false, true, &b}, br{false, false, &b};

    // Left caps by column x, right caps by column W-17+j (16-j columns in from the edge).
    std::array<std::array<OleColor, 18>, 13> topLeft{}, bottomLeft{};
    std::array<std::array<OleColor, 17>, 13> topRight{}, bottomRight{};
    for (int r = 0; r < 13; ++r) {
        for (int x = 0; x < 18; ++x) {
            topLeft[r][x] = tl.At(x, r);
            bottomLeft[r][x] = bl.At(x, r);
        }
        for (int j = 0; j < 17; ++j) {
            topRight[r][j] = tr.At(16 - j, r);
            bottomRight[r][j] = br.At(16 - j, r);
        }
        // The caps' inner column meets the bands in the band's colour.
        if (r <= 11) topLeft[r][17] = b.top[r], topRight[r][0] = b.top[r];
        if (r <= 10) bottomLeft[r][17] = b.bottom[10 - r], bottomRight[r][0] = b.bottom[10 - r];
    }
    // The rows the side band paints over repeat the other caps' rows.
    if (normal) {
        topLeft[12] = bottomLeft[9];
        topRight[12] = bottomRight[9];
    } else {
        bottomLeft[11] = topLeft[10];
        bottomRight[11] = topRight[10];
    }
    for (int i = 0; i < 12; ++i)
        topLeft[0][6 + i] = b.topLeftRow0[i];
    for (int i = 0; i < 13; ++i)
        bottomLeft[0][5 + i] = kBottomLeftRow[i];
    for (int i = 0; i < 12; ++i)
        bottomRight[0][i] = kBottomRightRow[i];

    for (int r = 0; r < d.TopRows; ++r) {
        for (int x = 0; x < 18; ++x)
            if (TopLeftPainted(r, x)) d.TopLeft[r][x] = topLeft[r][x];
        for (int j = 0; j < 17; ++j)
            if (TopRightPainted(r, j)) d.TopRight[r][j] = topRight[r][j];
    }
    for (int v = 0; v < d.BottomRows; ++v) {
        for (int x = 0; x < 18; ++x)
            if (BottomLeftPainted(v, x, normal)) d.BottomLeft[v][x] = bottomLeft[v][x];
        for (int j = 0; j < 17; ++j)
            if (BottomRightPainted(v, j, normal)) d.BottomRight[v][j] = bottomRight[v][j];
    }
    return d;
}

// One cap, row by row from the top, left to right: a top cap's row r is at y = r, a bottom
// cap's row v (counted up from the bottom edge) at y = H - 1 - v; its column x at left + x.
template <typename Cap> void PaintCap(GdiCanvas& c, const Cap& cap, int rows, int left, bool bottom) {
    for (int k = 0; k < rows; ++k) {
        const int row = bottom ? rows - 1 - k : k;
        const int y = bottom ? c.Height() - 1 - row : row;
        for (int x = 0; x < int(cap[size_t(row)].size()); ++x)
            if (cap[size_t(row)][size_t(x)]) c.SetPixel(left + x, y, *cap[size_t(row)][size_t(x)]);
    }
}

} // namespace

const Look10Painter::Data& Look10Painter::FaceData(Face face) {
    static const Data normal = Build(kNormal, true);
    static const Data hot = Build(kHot, false);
    static const Data pressed = Build(kPressed, false);
    switch (face) {
    case Face::Normal:
        return normal;
    case Face::Hot:
        return hot;
    default:
        return pressed;
    }
}

Look10Painter::Face Look10Painter::Choose(int state, bool hasFocus) {
    if (state == 2) return Face::Hot;
    if (state == 1 || state == 4) return hasFocus ? Face::Hot : Face::Normal;
    return Face::Pressed;
}

void Look10Painter::PaintStyle10(GdiCanvas& canvas, int state, bool hasFocus) {
    Paint(canvas, Choose(state, hasFocus));
}

void Look10Painter::Paint(GdiCanvas& c, Face face) {
    const Data& d = FaceData(face);
    const int W = c.Width(), H = c.Height();
    c.FillArea(18, 11, W - 34, H - 19, d.Fill);
    // Caps in the order top left, bottom left, top right, bottom right; each
    // row by row from the top, left to right.
    PaintCap(c, d.TopLeft, d.TopRows, 0, false);
    PaintCap(c, d.BottomLeft, d.BottomRows, 0, true);
    PaintCap(c, d.TopRight, d.TopRows, W - 17, false);
    PaintCap(c, d.BottomRight, d.BottomRows, W - 17, true);
    for (int i = 0; i < 35; ++i) {
        const int col = i < 18 ? i : W - 17 + (i - 18);
        c.Line(col, 11, col, H - 10, d.SideBand[size_t(i)]);
    }
    for (int i = 0; i < 12; ++i)
        c.Line(17, i, W - 17, i, d.TopBand[size_t(i)]);
    for (int i = 0; i < 11; ++i)
        c.Line(17, H - 11 + i, W - 17, H - 11 + i, d.BottomBand[size_t(i)]);
}
