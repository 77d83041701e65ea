// Look 10 of the push button: a rounded, glossy, pill-shaped face. The face
// is one fixed picture stretched to the button: four corner caps of fixed
// size, bands of one-colour lines between them and a flat fill in the
// middle; a light grey face in the normal state, blue when hot (or focused),
// darker blue when pressed. No colour property changes it.
#pragma once

#include "common/olecolor.h"

#include <array>
#include <optional>

class GdiCanvas;

class Look10Painter {
public:
    enum class Face { Normal, Hot, Pressed };

    // The face for a drawing state and focus flag: a focused button shows the
    // hot face unless pressed, a disabled one the normal face.
    static Face Choose(int state, bool hasFocus);
    static void PaintStyle10(GdiCanvas& canvas, int state, bool hasFocus);
    static void Paint(GdiCanvas& canvas, Face face);

    // The fixed colour data of one face.
    struct Data {
        OleColor Fill = 0;
        // Columns 0..17, then W-17..W-1.
        std::array<OleColor, 35> SideBand{};
        // Rows 0..11.
        std::array<OleColor, 12> TopBand{};
        // Rows H-11..H-1.
        std::array<OleColor, 11> BottomBand{};
        // The corner caps. Top caps by row 0..12 from the top; bottom caps by
        // row counted up from the bottom (0 is row H-1) 0..11. Left caps by
        // column 0..17, right caps by column W-17+j, j 0..16. An empty
        // position is not painted.
        using Cell = std::optional<OleColor>;
        std::array<std::array<Cell, 18>, 13> TopLeft{};
        std::array<std::array<Cell, 18>, 12> BottomLeft{};
        std::array<std::array<Cell, 17>, 13> TopRight{};
        std::array<std::array<Cell, 17>, 12> BottomRight{};
        // Rows of the top caps and of the bottom caps.
        int TopRows = 0;
        int BottomRows = 0;
    };
    static const Data& FaceData(Face face);
};
