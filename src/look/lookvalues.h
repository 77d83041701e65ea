// Program-wide values of the language, skin and font settings. The settings
// store loads them at start-up and saves them at shutdown; the Settings
// window changes them while the program runs.
#pragma once

#include <QString>

// File name of the language file in the program folder's Language folder.
extern QString Current_Language;
// File name of the skin in the program folder's Skins folder.
extern QString CurrentSkin;
// Full path of the skin applied last (set by ApplySkinToForm); windows read
// their own colour keys from it.
extern QString CurrentSkinPath;

// The program font. Each holds the text that the settings store reads and
// writes ("Tahoma", "161", "0", "400", ...); the font dialog stores numbers
// as their decimal text. ApplyFontsToForm converts them, and skips a value
// that does not convert.
extern QString Font_lfFaceName;
extern QString Font_lfCharSet;
extern QString Font_lfItalic;
extern QString Font_lfStrikeOut;
extern QString Font_lfUnderline;
extern QString Font_lfWeight;

// The program folder's "Language/<file>" and "Skins/<file>". File names
// match without regard to case ("English.ini" and "english.ini" are one
// file), as the language and skin names were made for such a file system.
QString LanguageFilePath(const QString& fileName);
QString SkinFilePath(const QString& fileName);
