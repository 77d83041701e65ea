#!/usr/bin/python3
"""Writes the tags_bench file set into the folder given first: COUNT files
of each kind (MP3 with ID3v2.3 UTF-16, ID3v2.4 UTF-8 or ID3v1 only; Ogg
Vorbis; FLAC), every tenth with a 30 KB cover picture. Audio comes from
ffmpeg, lame, oggenc and flac once; tags from mutagen."""

import os
import random
import shutil
import subprocess
import sys

from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, TYER, TCON, COMM, TRCK, TCOM, APIC, Encoding
from mutagen.oggvorbis import OggVorbis
from mutagen.flac import FLAC, Picture
import base64

out, count = sys.argv[1], int(sys.argv[2])
os.makedirs(out, exist_ok=True)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


base = os.path.join(out, "base")
os.makedirs(base, exist_ok=True)
wav = os.path.join(base, "in.wav")
run("ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-ac", "2", "-ar", "44100", wav)
run("lame", "--quiet", "-V", "5", wav, os.path.join(base, "a.mp3"))
run("oggenc", "-Q", "-q", "1", "-o", os.path.join(base, "a.ogg"), wav)
run("flac", "--silent", "-f", "-o", os.path.join(base, "a.flac"), wav)

rnd = random.Random(7)
words = ["Ελληνικά", "Кириллица", "日本語", "Café", "Motörhead", "Night", "Blue", "River", "Stone", "Light",
         "Song", "Dance", "Dream", "Fire", "Rain", "Über", "Ñandú", "Zoë"]
picture = bytes(rnd.getrandbits(8) for _ in range(30000))


def text(n):
    return " ".join(rnd.choice(words) for _ in range(n))


def id3(path, version, encoding, i):
    t = ID3()
    t.add(TIT2(encoding=encoding, text=[text(3)]))
    t.add(TPE1(encoding=encoding, text=[text(2)]))
    t.add(TALB(encoding=encoding, text=[text(3)]))
    t.add(TDRC(encoding=encoding, text=[str(1960 + i % 60)]))
    t.add(TCON(encoding=encoding, text=["(%d)" % (i % 100)]))
    t.add(TRCK(encoding=encoding, text=["%d/12" % (i % 12 + 1)]))
    t.add(COMM(encoding=encoding, lang="eng", desc="", text=[text(6)]))
    t.add(TCOM(encoding=encoding, text=[text(2)]))
    if i % 10 == 0:
        t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=picture))
    t.save(path, v2_version=version, v1=0)


def id3v1(path, i):
    def field(s, n):
        return s.encode("latin-1", "replace")[:n].ljust(n, b"\0")
    block = (b"TAG" + field("Title %d" % i, 30) + field("Artist %d" % (i % 97), 30) + field("Album", 30) +
             field(str(1960 + i % 60), 4) + field("Comment", 28) + b"\0" + bytes([i % 20 + 1, i % 148]))
    with open(path, "ab") as f:
        f.write(block)


def vorbis_fields(i):
    return {"TITLE": text(3), "ARTIST": text(2), "ALBUM": text(3), "DATE": str(1960 + i % 60),
            "GENRE": rnd.choice(words), "TRACKNUMBER": str(i % 12 + 1), "COMMENT": text(6), "COMPOSER": text(2)}


kinds = ["mp3v23", "mp3v24", "mp3v1", "ogg", "flac"]
for kind in kinds:
    os.makedirs(os.path.join(out, kind), exist_ok=True)
for i in range(count):
    for kind in kinds:
        ext = {"ogg": ".ogg", "flac": ".flac"}.get(kind, ".mp3")
        path = os.path.join(out, kind, "%05d%s" % (i, ext))
        shutil.copy(os.path.join(base, "a" + ext), path)
        if kind == "mp3v23":
            id3(path, 3, Encoding.UTF16, i)
        elif kind == "mp3v24":
            id3(path, 4, Encoding.UTF8, i)
        elif kind == "mp3v1":
            id3v1(path, i)
        else:
            f = OggVorbis(path) if kind == "ogg" else FLAC(path)
            for k, v in vorbis_fields(i).items():
                f[k] = v
            if i % 10 == 0:
                p = Picture()
                p.type = 3
                p.mime = "image/jpeg"
                p.data = picture
                if kind == "ogg":
                    f["METADATA_BLOCK_PICTURE"] = base64.b64encode(p.write()).decode("ascii")
                else:
                    f.add_picture(p)
            f.save()
shutil.rmtree(base)
with open(os.path.join(out, "complete"), "w") as f:
    f.write("%d\n" % count)
