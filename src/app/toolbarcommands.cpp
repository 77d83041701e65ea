/*
 * Keeps the toolbar as one constant table and finds a button's command by its position there. A
 * lookup checks the index range first and then reads the row, so separators and bad indexes alike
 * come out as None and the caller needs a single test. The table is built on the first call and
 * lives until the program ends, so references to it stay valid.
 */
#include "toolbarcommands.h"

const std::array<ToolbarButton, kToolbarButtonCount>& ToolbarButtons() {
    using C = ToolbarCommand;
    // Row n must stand at array position n - 1, since the lookup goes by position and does not
    // compare the index field.
    static const std::array<ToolbarButton, kToolbarButtonCount> buttons = {{
        {1, false, "Add files / folders", "ADD_FILES", C::AddMusicFiles},
        {2, false, "Add New AudioCD", "ADD_AUDIOCD", C::AddAudioCD},
        {3, true, "", "", C::None},
        {4, false, "Edit Track", "TRACK_INFO", C::EditTrack},
        {5, false, "Artist Info", "ARTIST_INFO", C::ArtistInfo},
        {6, false, "Album Info", "ALBUM", C::AlbumInfo},
        {7, true, "", "", C::None},
        {8, false, "Advanced Search", "SEARCH", C::AdvancedSearch},
        {9, true, "", "", C::None},
        {10, false, "", "DOWN_ARTIST", C::DownloadArtistPictures},
        {11, false, "Download Album Covers", "DOWN_COVER", C::DownloadAlbumCovers},
        {12, false, "", "DOWN_LYR", C::DownloadLyrics},
        {13, true, "", "", C::None},
        {14, false, "Rename Files", "RENAME_TRACKS", C::RenameFiles},
        {15, false, "Check/Update Files Path.", "CHECK_TRACKS", C::UpdateTracks},
        {16, false, "Play Selected Files to Default Player", "PLAY_TO_PLAYER", C::PlayInDefaultPlayer},
        {17, false, "Make Playlist", "MAKE_PLAYLIST", C::MakePlaylist},
        {18, true, "", "", C::None},
        {19, false, "Play", "PLAY", C::Play},
        {20, false, "Next", "NEXT", C::Next},
        {21, false, "Previous", "PREVIOUS", C::Previous},
        {22, false, "Stop", "STOP", C::Stop},
        {23, true, "", "", C::None},
        {24, false, "Settings", "SETTINGS", C::Settings},
        {25, false, "About...", "ABOUT_FORM", C::About},
        {26, false, "Exit", "EXIT", C::Exit},
    }};
    return buttons;
}

ToolbarCommand ToolbarCommandFor(int buttonIndex) {
    // Tested before the cast to an unsigned type, where a negative index would become huge. 0 and
    // 27 give None; 26 reads element 25, Exit.
    if (buttonIndex < 1 || buttonIndex > kToolbarButtonCount) return ToolbarCommand::None;
    return ToolbarButtons()[static_cast<std::size_t>(buttonIndex - 1)].command;
}
