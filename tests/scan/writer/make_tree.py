#!/usr/bin/python3
"""Writes the scan test tree into the folder given first: one file of every
kind the scan reads, made by real tools, in nested folders whose names hold
apostrophes, spaces, brackets and letters beyond ASCII. Prints SKIP and a
reason when a tool is missing."""

import os
import shutil
import subprocess
import sys

TOOLS = ["ffmpeg", "lame", "oggenc", "flac"]
missing = [t for t in TOOLS if shutil.which(t) is None]
if missing:
    print("SKIP\tmissing tools: " + " ".join(missing))
    sys.exit(0)
try:
    from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, TCON, COMM, TRCK, TCOM, TCOP, TENC, TPE2
except ImportError as e:
    print("SKIP\tmutagen missing: %s" % e)
    sys.exit(0)

out = sys.argv[1]
scratch = os.path.join(out, ".work")
os.makedirs(scratch, exist_ok=True)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def path(rel):
    p = os.path.join(out, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


wav = os.path.join(scratch, "in.wav")
run("ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-ac", "2",
    "-ar", "44100", wav)

# MP3 with an ID3v2.3 tag (UTF-16 texts) and an ID3v1 tag whose texts differ.
mp3 = path("Rock'n'Roll/01 - Song (Live) [Remaster].mp3")
run("lame", "--quiet", "-t", "-b", "128", "-m", "j", "--id3v1-only", "--tt", "V1 Title", "--ta", "V1 Artist", wav, mp3)
t = ID3()
t.add(TIT2(encoding=1, text=["Ünïcödé Sóng"]))
t.add(TPE1(encoding=1, text=["Björk"]))
t.add(TALB(encoding=1, text=["Homogenic"]))
t.add(TDRC(encoding=1, text=["1997"]))
t.add(TCON(encoding=1, text=["Electronic"]))
t.add(COMM(encoding=1, lang="eng", desc="", text=["A comment"]))
t.add(TRCK(encoding=1, text=["3/10"]))
t.add(TCOM(encoding=1, text=["Mark Bell"]))
t.add(TPE2(encoding=1, text=["Band"]))
t.add(TCOP(encoding=1, text=["(c) 1997"]))
t.add(TENC(encoding=1, text=["LAME"]))
t.save(mp3, v2_version=3, v1=1)

# MP3 with an ID3v1.1 tag only, upper-case extension, spaces in the name.
run("lame", "--quiet", "-b", "64", "-m", "m", "--id3v1-only", "--tt", "Old Tag", "--ta", "Old Artist",
    "--tl", "Old Album", "--ty", "1985", "--tn", "7", "--tg", "Rock", wav, path("Rock'n'Roll/spaces in name.MP3"))

# Ogg Vorbis in a folder with letters beyond ASCII.
run("oggenc", "-Q", "-q", "1", "-t", "Καλημέρα", "-a", "Дмитрий", "-l", "Ελληνικά", "-d", "2001",
    "-G", "Folk", "-N", "5", "-c", "COMPOSER=Μίκης", "-c", "PERFORMER=Orchestra", "-c", "COPYRIGHT=Free",
    "-c", "LICENSE=CC", "-c", "ENCODED-BY=oggenc", "-c", "COMMENT=Ogg note", "-o",
    path("Ünïcødé Føldér/Ελληνικά.ogg"), wav)

# FLAC, nested two levels down.
run("flac", "--silent", "-f", "-T", "TITLE=Deep Track", "-T", "ARTIST=Nested Artist", "-T", "ALBUM=Deep",
    "-T", "DATE=2010", "-T", "GENRE=Ambient", "-T", "TRACKNUMBER=2", "-o",
    path("nested/[deeper] level/track.flac"), wav)

# WMA from ffmpeg.
run("ffmpeg", "-nostdin", "-y", "-i", wav, "-ac", "2", "-ar", "44100", "-c:a", "wmav2", "-b:a", "128k",
    "-metadata", "title=Windows Song", "-metadata", "artist=WMA Artist", "-metadata", "album=WMA Album",
    "-metadata", "genre=Pop", "-metadata", "track=4", path("nested/wma files/song.wma"))

# Inside a hidden folder: never scanned.
shutil.copy(mp3, path(".hidden/skip.mp3"))
shutil.rmtree(scratch)
print("OK")
