#!/usr/bin/python3
"""Prints what mutagen and ffprobe read from an ASF file, one "source.key<TAB>value"
line each, for the reader's comparison table.

    asfprobe.py FILE
"""
import json
import subprocess
import sys

import mutagen.asf


def first(tags, key):
    values = tags.get(key)
    if not values:
        return ""
    v = values[0].value
    if isinstance(v, bytes):
        return v.decode("utf-16-le", "replace").rstrip("\0")
    return str(v)


def emit(source, key, value):
    print("%s.%s\t%s" % (source, key, str(value).replace("\n", " ").replace("\t", " ")))


def mode(channels):
    return {1: "Mono", 2: "Stereo", 6: "5.1 Surround"}.get(channels, "")


def main():
    path = sys.argv[1]
    f = mutagen.asf.ASF(path)
    t = f.tags
    for key, name in (("title", "Title"), ("artist", "Author"), ("album", "WM/AlbumTitle"), ("year", "WM/Year"),
                      ("genre", "WM/Genre"), ("composer", "WM/Composer"), ("track", "WM/TrackNumber")):
        emit("mutagen", key, first(t, name))
    emit("mutagen", "length", int(round(f.info.length)))
    emit("mutagen", "kbps", f.info.bitrate // 1000)
    emit("mutagen", "rate", f.info.sample_rate)
    emit("mutagen", "mode", mode(f.info.channels))

    out = subprocess.run(["ffprobe", "-v", "error", "-print_format", "json", "-show_format", "-show_streams", path],
                         check=True, capture_output=True).stdout
    p = json.loads(out)
    stream = next(s for s in p["streams"] if s.get("codec_type") == "audio")
    tags = {k.lower(): v for k, v in p["format"].get("tags", {}).items()}
    for key, name in (("title", "title"), ("artist", "artist"), ("album", "album"), ("year", "wm/year"),
                      ("genre", "genre"), ("composer", "composer"), ("track", "track")):
        emit("ffprobe", key, tags.get(name, ""))
    emit("ffprobe", "length", int(round(float(stream.get("duration", p["format"].get("duration", "0"))))))
    emit("ffprobe", "kbps", int(stream.get("bit_rate", "0")) // 1000)
    emit("ffprobe", "rate", int(stream["sample_rate"]))
    emit("ffprobe", "mode", mode(int(stream["channels"])))


if __name__ == "__main__":
    main()
