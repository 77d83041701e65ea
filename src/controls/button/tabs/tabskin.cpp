/*
 * Builds the tab and strip pictures pixel by pixel from constant colour tables. A look number is
 * first turned into a table index; the left piece is filled from the face and edge colours of each
 * row, then its lower rows are overwritten with corner pixels. The right piece is the left one
 * mirrored, and the centre piece is a single column of the same face colours, so the three join
 * without a seam in colour. The strip band has a column of its own and shares nothing with the
 * looks.
 */
#include "button/tabs/tabskin.h"

#include <array>

namespace {

// Per look and row: the face colour (centre and left columns 1..5) and the
// edge colour (left column 0). Red first.
struct Row {
    QRgb face, edge;
};

// The outer index comes from Index(), not straight from the look number. The 24 rows must stay
// equal to TabSkin::Height, since the loops below run to that height. The colours carry no alpha.
const std::array<std::array<Row, 24>, 3> kRows = {{
    // Selected
    {{{0xFFFFFF, 0xB9B9B9}, {0xFFFFFF, 0xB7B7B7}, {0xFFFFFF, 0xB9B9B9}, {0xFFFFFF, 0xB9B9B9},
      {0xFFFFFF, 0xB9B9B9}, {0xFFFFFF, 0xBABABA}, {0xFFFFFF, 0xBABABA}, {0xFFFFFF, 0xBBBBBB},
      {0xFFFFFF, 0xBBBBBB}, {0xFFFFFF, 0xBDBDBD}, {0xFFFFFF, 0xBDBDBD}, {0xFFFFFF, 0xBEBEBE},
      {0xFFFFFF, 0xBFBFBF}, {0xFFFFFF, 0xC0C0C0}, {0xFFFFFF, 0xC0C0C0}, {0xFFFFFF, 0xC0C0C0},
      {0xFFFFFF, 0xC1C1C1}, {0xFFFFFF, 0xC1C1C1}, {0xFFFFFF, 0xC6C6C6}, {0xFFFFFF, 0xD1D1D1},
      {0xFFFFFF, 0xD2D2D2}, {0xFFFFFF, 0xF5F5F5}, {0xFFFFFF, 0xF6F6F6}, {0xC7C7C7, 0xFFFFFF}}},
    // Normal
    {{{0xB9B9B9, 0xB9B9B9}, {0xDFDFDF, 0xCFCFCF}, {0xE1E1E1, 0xD1D1D1}, {0xE2E2E2, 0xD1D1D1},
      {0xE3E3E3, 0xD1D1D1}, {0xE5E5E5, 0xD3D3D3}, {0xE6E6E6, 0xD3D3D3}, {0xE8E8E8, 0xD4D4D4},
      {0xE9E9E9, 0xD4D4D4}, {0xEBEBEB, 0xD6D6D6}, {0xECECEC, 0xD6D6D6}, {0xEEEEEE, 0xD7D7D7},
      {0xEFEFEF, 0xD8D8D8}, {0xF1F1F1, 0xD9D9D9}, {0xF2F2F2, 0xD9D9D9}, {0xF4F4F4, 0xD9D9D9},
      {0xF5F5F5, 0xDADADA}, {0xF6F6F6, 0xDBDBDB}, {0xF8F8F8, 0xDEDEDE}, {0xF9F9F9, 0xE4E4E4},
      {0xFBFBFB, 0xEFEFEF}, {0xFCFCFC, 0xF8F8F8}, {0xFEFEFE, 0xF6F6F6}, {0xE1E1E1, 0xFFFFFF}}},
    // Hover
    {{{0xFCFDFE, 0xB6B7B8}, {0xFAFBFE, 0xB2B3B6}, {0xF8FAFD, 0xB2B4B7}, {0xF6F8FD, 0xB0B2B7},
      {0xF4F7FC, 0xAEB1B6}, {0xF2F6FC, 0xADB1B7}, {0xF0F4FB, 0xABAFB6}, {0xEEF3FA, 0xAAAFB6},
      {0xECF1FA, 0xA8ADB6}, {0xEAF0F9, 0xA8AEB7}, {0xE8EEF9, 0xA6ACB7}, {0xE6EDF8, 0xA5ACB7},
      {0xE4ECF8, 0xA4ACB8}, {0xE2EAF7, 0xA3ABB8}, {0xE0E9F6, 0xA1AAB7}, {0xDEE7F6, 0x9FA8B7},
      {0xDCE6F5, 0x9EA8B7}, {0xDAE4F5, 0x9CA6B7}, {0xD8E3F4, 0x9FAABB}, {0xD6E1F3, 0xA8B3C5},
      {0xD4E0F3, 0xA7B3C6}, {0xD2DFF2, 0xF5F5F5}, {0xD0DDF2, 0xF6F6F6}, {0x8896AB, 0xFFFFFF}}},
}};

// The rows of the rounded lower corner, all six columns of the left piece.
struct CornerRow {
    // look counts from 1 in the order of kRows, so it is Index() + 1.
    int look, row;
    std::array<QRgb, 6> columns;
};

const CornerRow kCorners[] = {
    {1, 20, {0xD2D2D2, 0xFFFFFF, 0xFFFFFF, 0xFCFCFC, 0xFFFFFF, 0xFFFFFF}},
    {1, 21, {0xF5F5F5, 0xD6D6D6, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {1, 22, {0xF6F6F6, 0xF0F0F0, 0xD2D2D2, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {1, 23, {0xFFFFFF, 0xFFFFFF, 0xF8F8F8, 0xD2D2D2, 0xD5D5D5, 0xB9B9B9}},
    {2, 19, {0xE4E4E4, 0xEEEEEE, 0xF9F9F9, 0xF9F9F9, 0xF9F9F9, 0xF9F9F9}},
    {2, 20, {0xEFEFEF, 0xE4E4E4, 0xFBFBFB, 0xFBFBFB, 0xFBFBFB, 0xFBFBFB}},
    {2, 21, {0xF8F8F8, 0xE8E8E8, 0xE2E2E2, 0xFCFCFC, 0xFCFCFC, 0xFCFCFC}},
    {2, 22, {0xF6F6F6, 0xF3F3F3, 0xE3E3E3, 0xE4E4E4, 0xF1F1F1, 0xFEFEFE}},
    {2, 23, {0xFFFFFF, 0xFFFFFF, 0xFBFBFB, 0xF3F3F3, 0xE9E9E9, 0xE3E3E3}},
    {3, 20, {0xA7B3C6, 0xD4E0F3, 0xD4E0F3, 0xD1DDF0, 0xD4E0F3, 0xD4E0F3}},
    {3, 21, {0xF5F5F5, 0xA9B6C9, 0xD2DFF2, 0xD2DFF2, 0xD2DFF2, 0xD2DFF2}},
    {3, 22, {0xF6F6F6, 0xF0F0F0, 0xA3B0C5, 0xD0DDF2, 0xD0DDF2, 0xD0DDF2}},
    {3, 23, {0xFFFFFF, 0xFFFFFF, 0xF8F8F8, 0xA1AFC4, 0xA4B2C7, 0x8896AB}},
};

const std::array<QRgb, 37> kStrip = {
    0xE6E6E6, 0xE6E6E6, 0xE8E8E8, 0xEAEAEA, 0xEBEBEB, 0xECECEC, 0xECECEC, 0xEDEDED, 0xEDEDED, 0xEEEEEE,
    0xEFEFEF, 0xEFEFEF, 0xEFEFEF, 0xF0F0F0, 0xF0F0F0, 0xF1F1F1, 0xF2F2F2, 0xF2F2F2, 0xF2F2F2, 0xF3F3F3,
    0xF4F4F4, 0xF4F4F4, 0xF5F5F5, 0xF5F5F5, 0xF5F5F5, 0xF6F6F6, 0xF7F7F7, 0xF7F7F7, 0xF8F8F8, 0xF8F8F8,
    0xF9F9F9, 0xF9F9F9, 0xFAFAFA, 0xFAFAFA, 0xFBFBFB, 0xF9F9F9, 0xF6F6F6};

// Every number other than Selected and Hover falls back to the normal look, which keeps the index
// inside kRows.
int Index(int look) {
    return look == TabSkin::Selected ? 0 : (look == TabSkin::Hover ? 2 : 1);
}

} // namespace

QImage TabSkin::Left(int look) {
    const auto& rows = kRows[size_t(Index(look))];
    QImage image(PieceWidth, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        // The tables leave the top byte zero, so the opaque alpha is added as each pixel is
        // written.
        image.setPixel(0, y, 0xFF000000 | rows[size_t(y)].edge);
        for (int x = 1; x < PieceWidth; ++x)
            image.setPixel(x, y, 0xFF000000 | rows[size_t(y)].face);
    }
    // The corners must come after the loop above, which fills whole rows. Going through Index()
    // again gives an unknown look the normal corner too: look 7 has index 1, so wanted is 2.
    const int wanted = Index(look) + 1;
    for (const CornerRow& c : kCorners)
        if (c.look == wanted)
            for (int x = 0; x < PieceWidth; ++x)
                image.setPixel(x, c.row, 0xFF000000 | c.columns[size_t(x)]);
    return image;
}

QImage TabSkin::Centre(int look) {
    const auto& rows = kRows[size_t(Index(look))];
    // One pixel is wide enough because the colour changes only from row to row.
    QImage image(1, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y)
        image.setPixel(0, y, 0xFF000000 | rows[size_t(y)].face);
    return image;
}

QImage TabSkin::Right(int look) {
    // Flipped left to right only, so the edge colour lands in column 5 and the rounded corner
    // stays at the bottom.
    return Left(look).mirrored(true, false);
}

QImage TabSkin::StripBand() {
    QImage image(1, int(kStrip.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        image.setPixel(0, y, 0xFF000000 | kStrip[size_t(y)]);
    return image;
}

QImage TabSkin::StripBandStretched(int width, int height) {
    QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    const int rows = int(kStrip.size());
    // At height 24, row 0 takes source row 0, row 1 takes 3 * 37 / 48 = 2 and row 23 takes 36. A
    // size of zero or less gives an empty image, so the loop does not run and nothing is divided
    // by a zero height.
    for (int y = 0; y < image.height(); ++y) {
        // The source row under the centre of the destination row.
        const int src = std::min(rows - 1, (2 * y + 1) * rows / (2 * height));
        const QRgb colour = 0xFF000000 | kStrip[size_t(src)];
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + image.width(), colour);
    }
    return image;
}
