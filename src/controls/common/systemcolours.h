// The system colours a control's painting reads, as RGB values 0x00BBGGRR,
// taken together at the start of a paint. Current() reads them from the
// application's palette; tests fill the fields with fixed values so that the
// pictures do not depend on the desktop's theme.
#pragma once

#include "common/olecolor.h"

struct SystemColours {
    OleColor ButtonFace = 0xF0F0F0;      // COLOR_BTNFACE (15)
    OleColor ButtonShadow = 0xA0A0A0;    // COLOR_BTNSHADOW (16)
    OleColor ButtonHighlight = 0xFFFFFF; // COLOR_BTNHIGHLIGHT (20)
    OleColor DarkShadow = 0x696969;      // COLOR_3DDKSHADOW (21)
    OleColor Light = 0xE3E3E3;           // COLOR_3DLIGHT (22)
    OleColor ButtonText = 0x000000;      // COLOR_BTNTEXT (18)
    OleColor GrayText = 0x6D6D6D;        // COLOR_GRAYTEXT (17)
    OleColor Highlight = 0xD77800;       // COLOR_HIGHLIGHT (13)
    OleColor Window = 0xFFFFFF;          // COLOR_WINDOW (5)
    OleColor InfoBack = 0xE1FFFF;        // COLOR_INFOBK (24)
    OleColor InfoText = 0x000000;        // COLOR_INFOTEXT (23)

    // The colours of the application's palette now.
    static SystemColours Current() {
        SystemColours s;
        s.ButtonFace = OleColors::Translate(0x8000000Fu);
        s.ButtonShadow = OleColors::Translate(0x80000010u);
        s.ButtonHighlight = OleColors::Translate(0x80000014u);
        s.DarkShadow = OleColors::Translate(0x80000015u);
        s.Light = OleColors::Translate(0x80000016u);
        s.ButtonText = OleColors::Translate(0x80000012u);
        s.GrayText = OleColors::Translate(0x80000011u);
        s.Highlight = OleColors::Translate(0x8000000Du);
        s.Window = OleColors::Translate(0x80000005u);
        s.InfoBack = OleColors::Translate(0x80000018u);
        s.InfoText = OleColors::Translate(0x80000017u);
        return s;
    }

    // A colour as a surface takes it: a system-colour reference (high bit
    // set) becomes its value from this set, a plain colour keeps its low
    // three bytes.
    OleColor Resolve(OleColor c) const {
        if (!OleColors::IsSystemColor(c)) return c & 0x00FFFFFFu;
        switch (c & 0xFFu) {
        case 5:
            return Window;
        case 13:
            return Highlight;
        case 15:
            return ButtonFace;
        case 16:
            return ButtonShadow;
        case 17:
            return GrayText;
        case 18:
            return ButtonText;
        case 20:
            return ButtonHighlight;
        case 21:
            return DarkShadow;
        case 22:
            return Light;
        case 23:
            return InfoText;
        case 24:
            return InfoBack;
        default:
            return OleColors::Translate(c);
        }
    }
};
