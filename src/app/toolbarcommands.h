// The main window's toolbar: 26 buttons, six of them separators, and the
// command each index runs. McToolBar1_Click dispatches through this table;
// the menus and other windows call it with the same indexes.
#pragma once

#include <array>

enum class ToolbarCommand {
    None, // separators, 0, negative indexes and indexes above 26
    AddMusicFiles,
    AddAudioCD,
    EditTrack,
    ArtistInfo,
    AlbumInfo,
    AdvancedSearch,
    DownloadArtistPictures,
    DownloadAlbumCovers,
    DownloadLyrics,
    RenameFiles,
    UpdateTracks,
    PlayInDefaultPlayer,
    MakePlaylist,
    Play,
    Next,
    Previous,
    Stop,
    Settings,
    About,
    Exit,
};

struct ToolbarButton {
    int index; // 1 to 26
    bool separator;
    const char* toolTip; // "" for none
    const char* iconKey; // key in the toolbar's icon set; "" for separators
    ToolbarCommand command;
};

inline constexpr int kToolbarButtonCount = 26;

const std::array<ToolbarButton, kToolbarButtonCount>& ToolbarButtons();

// The command of a button index; None for anything that is not a command button.
ToolbarCommand ToolbarCommandFor(int buttonIndex);
