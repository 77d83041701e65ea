#!/usr/bin/python3
"""Writes a small music tree into the folder given first, with real tools:
MP3 (lame, tags by mutagen), Ogg Vorbis (oggenc), FLAC (flac) and WMA
(ffmpeg), in nested folders whose names hold apostrophes, spaces, brackets
and letters beyond ASCII, a hidden folder and a file no pattern matches.
Prints SKIP and a reason when a tool is missing, else OK."""

import os
import shutil
import subprocess
import sys

missing = [t for t in ("ffmpeg", "lame", "oggenc", "flac") if shutil.which(t) is None]
if missing:
    print("SKIP\tmissing tools: " + " ".join(missing))
    sys.exit(0)
try:
    from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, TCON, TRCK
except ImportError as e:
    print("SKIP\tmutagen missing: %s" % e)
    sys.exit(0)

out = sys.argv[1]
work = os.path.join(out, ".work")
os.makedirs(work, exist_ok=True)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def place(rel):
    p = os.path.join(out, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


wav = os.path.join(work, "tone.wav")
run("ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", "sine=frequency=330:duration=1", "-ac", "2",
    "-ar", "44100", wav)


def mp3(rel, title, artist, album, year, genre, track):
    p = place(rel)
    run("lame", "--quiet", "-b", "64", wav, p)
    t = ID3()
    t.add(TIT2(encoding=3, text=[title]))
    t.add(TPE1(encoding=3, text=[artist]))
    t.add(TALB(encoding=3, text=[album]))
    t.add(TDRC(encoding=3, text=[year]))
    t.add(TCON(encoding=3, text=[genre]))
    t.add(TRCK(encoding=3, text=[track]))
    t.save(p, v2_version=4)


mp3("top level.MP3", "Top Level", "Solo Artist", "Singles", "1999", "Pop", "1")
mp3("Rock'n'Roll [Live]/01 - It's Live (Remaster).mp3", "It's Live", "The Band", "Live at Home", "1977",
    "Rock", "1")
mp3("Rock'n'Roll [Live]/02 - Encore.mp3", "Encore", "The Band", "Live at Home", "1977", "Rock", "2")
mp3("Björk – Ünïcödé/sub folder/04 Deep (Édit).mp3", "Djúp", "Björk", "Hómógenic", "1997", "Electronic", "4")
run("flac", "--silent", "-f", "-T", "TITLE=Jóga", "-T", "ARTIST=Björk", "-T", "ALBUM=Hómógenic",
    "-T", "DATE=1997", "-T", "TRACKNUMBER=2", "-o", place("Björk – Ünïcödé/02 Jóga.flac"), wav)
run("oggenc", "-Q", "-q", "1", "-t", "Καλημέρα", "-a", "Δήμος", "-l", "Ελληνικά", "-d", "2001", "-o",
    place("Space Folder/03 song's [ogg].ogg"), wav)
run("ffmpeg", "-nostdin", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "64k", "-metadata", "title=Windows Song",
    "-metadata", "artist=WMA Artist", "-metadata", "album=WMA Album", place("Space Folder/05 wma (x).wma"))
with open(place("Space Folder/notes.txt"), "w") as f:
    f.write("not music\n")
shutil.copy(os.path.join(out, "top level.MP3"), place(".hidden/never.mp3"))
shutil.rmtree(work)
print("OK")
