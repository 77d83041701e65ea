// Looks 0 to 4 of the push button, drawn from the plain primitives: raised
// and sunken edges (0 and 1), a flat button that shows its edge only while
// hot or pressed (2), a filled face in an etched frame (3) and a flat face
// lightened towards white with a frame in the highlight colour (4).
#pragma once

#include "button/faceinput.h"

class GdiCanvas;

class ClassicLooks {
public:
    // Paints look 0..4 for in.State; other looks paint nothing.
    static void Paint(int look, GdiCanvas& canvas, const FaceInput& in);
    // DrawRoundedFrame: a dark outline over X..X+Width-1 by Y..Y+Height-1
    // under a light one a pixel lower and to the right, the two far corners
    // in cornerColor and the junctions in the mix of the two.
    static void DrawRoundedFrame(GdiCanvas& canvas, int x, int y, int width, int height, OleColor outer,
                                 OleColor inner, OleColor corner);
};
