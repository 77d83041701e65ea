#!/usr/bin/python3
"""Writes the tag text cases into the folder given first, each file made by
real tools (lame, flac, mutagen, mid3v2): typographic punctuation, C1
controls, a title longer than its column, genres written as numbers, several
values in one frame, and a FLAC comment block whose header states too few
bytes. Prints SKIP and a reason when a tool is missing."""

import os
import shutil
import subprocess
import sys

TOOLS = ["ffmpeg", "lame", "flac", "mid3v2"]
missing = [t for t in TOOLS if shutil.which(t) is None]
if missing:
    print("SKIP\tmissing tools: " + " ".join(missing))
    sys.exit(0)
try:
    from mutagen.id3 import ID3, TIT2, TPE1, TALB, TCON, TCOM, TRCK
except ImportError as e:
    print("SKIP\tmutagen missing: %s" % e)
    sys.exit(0)

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
scratch = os.path.join(out, ".work")
os.makedirs(scratch, exist_ok=True)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


wav = os.path.join(scratch, "in.wav")
run("ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "2",
    "-ar", "44100", wav)
plain = os.path.join(scratch, "plain.mp3")
run("lame", "--quiet", "-b", "128", wav, plain)

TYPO_TITLE = "Don\u2019t Stop Me Now"
TYPO_ARTIST = "Guns N\u2019 Roses"
TYPO_ALBUM = "Live \u2014 1999\u2026 \u201cBest\u201d \u20ac5"
TYPO_COMPOSER = "Fran\u00e7oise \u2013 Hardy"


def mp3(name, frames, version=4, encoding=3):
    p = os.path.join(out, name)
    shutil.copy(plain, p)
    t = ID3()
    for f in frames:
        f.encoding = encoding
        t.add(f)
    t.save(p, v2_version=version)
    return p


def typo():
    return [TIT2(text=[TYPO_TITLE]), TPE1(text=[TYPO_ARTIST]), TALB(text=[TYPO_ALBUM]),
            TCOM(text=[TYPO_COMPOSER])]


mp3("typo24.mp3", typo())
mp3("typo23.mp3", typo(), version=3, encoding=1)
mp3("c1.mp3", [TIT2(text=["Don\u0092t"]), TPE1(text=["\u0085Artist"]), TALB(text=["Album\u009f"])])
mp3("long.mp3", [TIT2(text=["Long " + "x" * 295]), TRCK(text=["1" * 300]), TPE1(text=["Short"])])
mp3("longpair.mp3", [TIT2(text=["y" * 254 + "\U0001F3B5" + "z" * 10])])
mp3("genrebebop.mp3", [TCON(text=["((Bebop) revival"])])
mp3("genre17v23.mp3", [TCON(text=["17"])], version=3, encoding=1)
mp3("multi.mp3", [TPE1(text=["First", "Second"]), TALB(text=["One", "Two"])])
# mid3v2 writes the genre as given: a bare number.
genre = os.path.join(out, "genre17.mp3")
shutil.copy(plain, genre)
run("mid3v2", "-t", "Numbered", "-g", "17", genre)

# FLAC whose comment block header states 8 bytes: the vendor length and half the vendor.
flac = os.path.join(out, "short.flac")
run("flac", "--silent", "-f", "-T", "TITLE=" + TYPO_TITLE, "-T", "ARTIST=" + TYPO_ARTIST,
    "-T", "ALBUM=" + TYPO_ALBUM, "-T", "GENRE=Jazz", "-o", flac, wav)
with open(flac, "r+b") as f:
    data = bytearray(f.read())
    pos = 4
    while True:
        kind, length = data[pos] & 0x7F, int.from_bytes(data[pos + 1:pos + 4], "big")
        if kind == 4:
            data[pos + 1:pos + 4] = (8).to_bytes(3, "big")
            break
        if data[pos] & 0x80:
            sys.exit("no comment block")
        pos += 4 + length
    f.seek(0)
    f.write(data)

shutil.rmtree(scratch)
print("OK")
