// Audio-CD images for tests: a CUE sheet and a BIN file of silent (or toned) audio
// frames, written at test time. The BIN file is sparse, so a disc of ten
// minutes costs no disk space.
#pragma once

#include <QString>
#include <vector>

namespace cdtest {

// Writes `<folder>/<name>.cue` and its `.bin` for tracks of these lengths in
// frames (75 to a second); returns the CUE file's path, or "" on failure. With a
// `toneHz` the disc sounds a sine of that pitch at half its range throughout
// (and its BIN file takes its full size); with `riseHz` too, the pitch rises by
// that much every five seconds of the disc, so a recording tells where it sounded.
QString WriteCueImage(const QString& folder, const QString& name, const std::vector<int>& trackFrames,
                      int toneHz = 0, int riseHz = 0);

// Seconds to frames.
inline std::vector<int> Seconds(std::initializer_list<int> seconds) {
    std::vector<int> frames;
    for (int s : seconds)
        frames.push_back(s * 75);
    return frames;
}

} // namespace cdtest
