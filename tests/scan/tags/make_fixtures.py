#!/usr/bin/python3
"""Makes MP3, Ogg Vorbis and FLAC files with real tools (ffmpeg, lame,
oggenc, vorbiscomment, flac, metaflac, mutagen) in the folder given as the
first argument, and prints what mutagen reads from each, one line a value:

  F <tab> file <tab> field <tab> mutagen's value
  D <tab> file <tab> field <tab> our value <tab> why the catalogue differs
  SKIP <tab> reason            (a tool is missing)

Values escape backslash, tab and line feed as \\\\, \\t and \\n."""

import os
import shutil
import struct
import subprocess
import sys

try:
    import mutagen
    from mutagen.id3 import (ID3, TIT2, TPE1, TALB, TDRC, TYER, TCON, COMM, TRCK, TCOM, Encoding)
    from mutagen.mp3 import MP3
    from mutagen.oggvorbis import OggVorbis
    from mutagen.flac import FLAC
except ImportError as e:  # pragma: no cover
    print("SKIP\tmutagen missing: %s" % e)
    sys.exit(0)

TOOLS = ["ffmpeg", "lame", "oggenc", "vorbiscomment", "flac", "metaflac"]
missing = [t for t in TOOLS if shutil.which(t) is None]
if missing:
    print("SKIP\tmissing tools: " + " ".join(missing))
    sys.exit(0)

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def esc(v):
    return str(v).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def emit(*cols):
    print("\t".join(esc(c) for c in cols))


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def path(name):
    return os.path.join(out, name)


def wav(name, rate, channels, seconds=10):
    p = path(name)
    run("ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=%d:duration=%d" % (rate, seconds),
        "-ac", str(channels), "-ar", str(rate), p)
    return p


W44S = wav("in44s.wav", 44100, 2)
W44M = wav("in44m.wav", 44100, 1)

# --- MPEG audio: versions, layers, modes, CBR and VBR with Xing and Info.
MPEG_MODES = {0: "Stereo", 1: "Joint stereo", 2: "Dual channel", 3: "Mono"}
mp3s = []


def lame(name, *opts, src=W44S):
    run("lame", "--quiet", *opts, src, path(name))
    mp3s.append(name)


lame("l1_cbr_info_stereo.mp3", "-b", "128", "-m", "s")
lame("l1_cbr_noinfo_joint.mp3", "-b", "160", "-m", "j", "-t")
lame("l1_vbr_xing_joint.mp3", "-V", "4", "-m", "j")
lame("l1_dual.mp3", "-b", "192", "-m", "d", "--resample", "32")
lame("l2_mono_22k.mp3", "-b", "64", "-m", "m", "--resample", "22.05", src=W44M)
lame("l2_vbr_24k.mp3", "-V", "6", "--resample", "24")
lame("l25_mono_8k_vbr.mp3", "-V", "7", "-m", "m", "--resample", "8", src=W44M)
lame("l25_cbr_11k.mp3", "-b", "32", "-m", "s", "--resample", "11.025")

for name, rate, br, ch in [("mp2_48k.mp2", 48000, "192k", 2), ("mp2_24k_mono.mp2", 24000, "64k", 1)]:
    run("ffmpeg", "-nostdin", "-y", "-i", W44S, "-ar", str(rate), "-ac", str(ch), "-c:a", "mp2", "-b:a", br,
        path(name))
    mp3s.append(name)

# Layer 1: no tool here encodes it; frames of silence with valid headers.
# mutagen 1.46 syncs only at its own layer-1 frame length (48 * rate / Hz
# slots of 4 bytes rather than 12), so the frames are spaced that way; the
# reader looks at the first header alone.
with open(path("layer1_builder.mp3"), "wb") as f:
    header = bytes([0xFF, 0xFF, 0x40, 0x00])  # MPEG-1 layer 1, no CRC, 128 kbit/s, 44100 Hz, stereo
    size = (48 * 128000 // 44100) * 4
    for _ in range(400):
        f.write(header + bytes(size - 4))
mp3s.append("layer1_builder.mp3")

# --- ID3v2 tags written by mutagen (each version and text encoding) and ffmpeg.
GREEK = "Ελληνικά"
CYRILLIC = "Кириллица"
JAPANESE = "日本語のタイトル"


def tag_with_mutagen(name, version, encoding, title, artist, album="Album", year="2004-05-06",
                     genre="Rock", track="3/12", comment="A comment", composer="Composer", src="l1_cbr_info_stereo.mp3"):
    shutil.copy(path(src), path(name))
    t = ID3()
    t.add(TIT2(encoding=encoding, text=[title]))
    t.add(TPE1(encoding=encoding, text=[artist]))
    t.add(TALB(encoding=encoding, text=[album]))
    t.add(TDRC(encoding=encoding, text=[year]))
    t.add(TCON(encoding=encoding, text=[genre]))
    t.add(TRCK(encoding=encoding, text=[track]))
    t.add(COMM(encoding=encoding, lang="eng", desc="", text=[comment]))
    t.add(TCOM(encoding=encoding, text=[composer]))
    t.save(path(name), v2_version=version, v1=0)
    mp3s.append(name)


tag_with_mutagen("v23_latin1.mp3", 3, Encoding.LATIN1, "Café crème", "Beyoncé")
tag_with_mutagen("v23_utf16.mp3", 3, Encoding.UTF16, GREEK, CYRILLIC, album=JAPANESE, genre="(17)")
tag_with_mutagen("v24_latin1.mp3", 4, Encoding.LATIN1, "Déjà vu", "Motörhead", genre="(40)")
tag_with_mutagen("v24_utf16.mp3", 4, Encoding.UTF16, JAPANESE, GREEK, comment="Σχόλιο 😀")
tag_with_mutagen("v24_utf16be.mp3", 4, Encoding.UTF16BE, CYRILLIC, JAPANESE, genre="(136)")
tag_with_mutagen("v24_utf8.mp3", 4, Encoding.UTF8, GREEK + " " + JAPANESE, "A" * 300, composer=CYRILLIC,
                 src="l1_vbr_xing_joint.mp3")
tag_with_mutagen("v24_numeric_genre.mp3", 4, Encoding.UTF8, "Numbers", "Artist", genre="(150)",
                 src="l2_mono_22k.mp3")

# ffmpeg's own ID3v2.4 (UTF-8) and ID3v2.3 (UTF-16 for non-ASCII) writers.
for name, ver in [("ffmpeg_v24.mp3", "4"), ("ffmpeg_v23.mp3", "3")]:
    run("ffmpeg", "-nostdin", "-y", "-i", W44S, "-c:a", "libmp3lame", "-b:a", "96k", "-id3v2_version", ver,
        "-metadata", "title=" + GREEK, "-metadata", "artist=" + CYRILLIC, "-metadata", "album=Album",
        "-metadata", "date=1999", "-metadata", "genre=Jazz", "-metadata", "track=7",
        "-metadata", "comment=ffmpeg comment", "-metadata", "composer=Bach", path(name))
    mp3s.append(name)

# lame's ID3v1.1 only, and lame's ID3v1 plus ID3v2.
lame("lame_v1only.mp3", "-b", "128", "--id3v1-only", "--tt", "V1 Title", "--ta", "V1 Artist", "--tl", "V1 Album",
     "--ty", "1999", "--tc", "V1 comment", "--tn", "5", "--tg", "Blues")
lame("lame_v1v2.mp3", "-b", "128", "--add-id3v2", "--tt", "Both", "--ta", "Both Artist", "--tl", "Both Album",
     "--ty", "2003", "--tc", "both", "--tn", "9", "--tg", "Jazz")


def mp3_view(name):
    f = MP3(path(name))
    i = f.info
    v = {1: "1", 2: "2", 2.5: "2.5"}[i.version]
    emit("F", name, "version", "version %s layer %d" % (v, i.layer))
    emit("F", name, "bitrate", round(i.bitrate / 1000))
    emit("F", name, "samplerate", i.sample_rate)
    emit("F", name, "mode", MPEG_MODES[i.mode])
    emit("F", name, "length", "%.3f" % i.length)
    tags = f.tags
    if tags is None:
        return
    def text(fid):
        fr = tags.get(fid)
        return str(fr.text[0]) if fr is not None and fr.text else ""
    emit("F", name, "title", text("TIT2"))
    emit("F", name, "artist", text("TPE1"))
    emit("F", name, "album", text("TALB"))
    emit("F", name, "year", text("TDRC"))
    tcon = tags.get("TCON")
    emit("F", name, "genre", tcon.genres[0] if tcon is not None and tcon.genres else "")
    emit("F", name, "track", text("TRCK"))
    comms = tags.getall("COMM")
    emit("F", name, "comment", comms[-1].text[0] if comms and comms[-1].text else "")
    emit("F", name, "composer", text("TCOM"))


for name in mp3s:
    mp3_view(name)

# Where the catalogue means to differ from mutagen.
for name in ["v23_latin1.mp3", "v23_utf16.mp3", "v24_latin1.mp3", "v24_utf16.mp3", "v24_utf16be.mp3",
             "v24_utf8.mp3", "v24_numeric_genre.mp3"]:
    emit("D", name, "year", "2004", "the year is the first four characters of the recording date")
emit("D", "v24_utf8.mp3", "artist", "A" * 250, "artist is a fixed field of 250 characters")
emit("D", "v24_utf16be.mp3", "genre", "Christian Gangsta", "the 148-name genre table spells 136 so")
emit("D", "v24_numeric_genre.mp3", "genre", "", "the 148-name genre table ends at 147")

# --- Ogg Vorbis: oggenc tags, vorbiscomment rewrites (lower-case keys, a
# longer key ending in ARTIST before ARTIST, a long neighbour).
oggs = []
run("oggenc", "-Q", "-q", "2", "-t", GREEK, "-a", CYRILLIC, "-l", JAPANESE, "-d", "2011-02-03", "-N", "4",
    "-G", "Ambient", "-c", "COMMENT=An ogg comment", "-c", "COMPOSER=Händel", "-o", path("oggenc.ogg"), W44S)
oggs.append("oggenc.ogg")
shutil.copy(path("oggenc.ogg"), path("vorbiscomment.ogg"))
subprocess.run(["vorbiscomment", "-w", "-R", path("vorbiscomment.ogg")], check=True,
               input="\n".join(["albumartist=Various", "title=lower case keys", "artist=Real artist",
                                "lyrics=" + "x" * 400, "album=After long", "date=1984", "genre=Pop",
                                "tracknumber=11", "description=A description", "composer=Satie"]).encode(),
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
oggs.append("vorbiscomment.ogg")
emit("D", "vorbiscomment.ogg", "comment", "A description", "DESCRIPTION stands in for a missing COMMENT")


def vorbis_view(name, f):
    def first(key):
        v = f.tags.get(key) if f.tags is not None else None
        return v[0] if v else ""
    for field, key in [("title", "title"), ("artist", "artist"), ("album", "album"), ("year", "date"),
                       ("genre", "genre"), ("track", "tracknumber"), ("comment", "comment"),
                       ("composer", "composer")]:
        emit("F", name, field, first(key))


for name in oggs:
    vorbis_view(name, OggVorbis(path(name)))

# --- FLAC: flac's tags, metaflac with a picture before the comments and an
# ID3v2 tag in front (as some taggers leave).
flacs = []
run("flac", "--silent", "-f", "-T", "TITLE=" + JAPANESE, "-T", "ARTIST=" + GREEK, "-T", "ALBUM=Flac album",
    "-T", "DATE=2020", "-T", "GENRE=Classical", "-T", "TRACKNUMBER=2/9", "-T", "COMMENT=Flac comment",
    "-T", "COMPOSER=" + CYRILLIC, "-o", path("flac.flac"), W44S)
flacs.append("flac.flac")
run("ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", "color=c=red:s=64x64", "-frames:v", "1", path("cover.png"))
shutil.copy(path("flac.flac"), path("metaflac.flac"))
run("metaflac", "--remove-all", path("metaflac.flac"))
run("metaflac", "--import-picture-from=" + path("cover.png"), path("metaflac.flac"))
run("metaflac", "--set-tag=ALBUMARTIST=Various", "--set-tag=Title=Mixed case", "--set-tag=ARTIST=Artist",
    "--set-tag=ALBUM=" + "B" * 300, "--set-tag=DATE=1970-01-01", "--set-tag=GENRE=Folk",
    "--set-tag=TRACKNUMBER=1", "--set-tag=COMMENT=", "--set-tag=COMPOSER=Nobody", path("metaflac.flac"))
flacs.append("metaflac.flac")


for name in flacs:
    vorbis_view(name, FLAC(path(name)))

print("END")
