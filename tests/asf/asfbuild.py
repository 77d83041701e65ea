#!/usr/bin/python3
"""Builds small ASF files for the reader's tests: objects that ffmpeg never
writes, and cut, oversized or otherwise hostile headers.

    asfbuild.py OUTDIR      writes one <case>.asf per case into OUTDIR
"""
import os
import struct
import sys
import uuid


def guid(text):
    return uuid.UUID(text).bytes_le


HEADER = "75B22630-668E-11CF-A6D9-00AA0062CE6C"
CONTENT_DESC = "75B22633-668E-11CF-A6D9-00AA0062CE6C"
EXT_CONTENT = "D2D0A440-E307-11D2-97F0-00A0C95EA850"
FILE_PROPS = "8CABDCA1-A947-11CF-8EE4-00C00C205365"
HEADER_EXT = "5FBF03B5-A92E-11CF-8EE3-00C00C205365"
HEADER_EXT_RESERVED = "ABD3D211-A9BA-11CF-8EE6-00C00C205365"
COMPAT = "26F18B5D-4584-47EC-9F5F-0E651F0452C9"
METADATA = "C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA"
PADDING = "1806D474-CADF-4509-A4BA-9AABCB96AAE8"
EXT_STREAM = "14E6A5CB-C672-4332-8399-A96952065B5A"
PLACEHOLDER = "D9AADE20-7C17-4F9C-BC28-8555DD98E2A2"
METADATA_LIB = "44231C94-9498-49D1-A141-1D134E457054"
CODEC_LIST = "86D15240-311D-11D0-A3A4-00A0C90348F6"
CODEC_RESERVED = "86D15241-311D-11D0-A3A4-00A0C90348F6"
STREAM_PROPS = "B7DC0791-A9B7-11CF-8EE6-00C00C205365"
STREAM_BITRATE = "7BF875CE-468D-11D1-8D82-006097C9A2B2"
DATA = "75B22636-668E-11CF-A6D9-00AA0062CE6C"
AUDIO_MEDIA = "F8699E40-5B4D-11CF-A8FD-00805F5C442B"
VIDEO_MEDIA = "BC19EFC0-5B4D-11CF-A8FD-00805F5C442B"
AUDIO_SPREAD = "BFC3CD50-618F-11CF-8BB2-00AA00B4E220"
NO_ECC = "20FB5700-5B55-11CF-A8FD-00805F5C442B"
LANGUAGE_LIST = "7C4346A9-EFE0-4BFC-B229-393EDE415C85"
SIMPLE_INDEX = "33000890-E5B1-11CF-89F4-00A0C90349CB"
FILE_ID = "11111111-2222-3333-4444-555566667777"
OTHER_FILE_ID = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"


def u8(v): return struct.pack("<B", v)
def u16(v): return struct.pack("<H", v & 0xFFFF)
def u32(v): return struct.pack("<I", v & 0xFFFFFFFF)
def u64(v): return struct.pack("<Q", v & 0xFFFFFFFFFFFFFFFF)


def wstr(text, nul=True):
    return text.encode("utf-16-le") + (b"\0\0" if nul else b"")


def obj(gid, payload, size=None):
    """An object: GUID, Object Size (24 + payload unless given), payload."""
    return guid(gid) + u64(24 + len(payload) if size is None else size) + payload


def header(objects, count=None, size=None, gid=HEADER):
    body = b"".join(objects)
    n = len(objects) if count is None else count
    return guid(gid) + u64(30 + len(body) if size is None else size) + u32(n) + b"\x01\x02" + body


def file_props(play=30_000_000, preroll=0, file_size=0, file_id=FILE_ID, packets=1, flags=2):
    return obj(FILE_PROPS, guid(file_id) + u64(file_size) + u64(0) + u64(packets) + u64(play) + u64(play)
               + u64(preroll) + u32(flags) + u32(3200) + u32(3200) + u32(128000))


def wave_format(channels=2, rate=44100, avg=16000, bits=16, tag=0x0161, extra=b"\x00" * 10, block=2973):
    return u16(tag) + u16(channels) + u32(rate) + u32(avg) + u16(block) + u16(bits) + u16(len(extra)) + extra


def stream_props(type_data=None, stream_type=AUDIO_MEDIA, ecc=AUDIO_SPREAD, ecc_data=b"\x01\xe7\x02\xe7\x02\x01\x00\x00",
                 reserved=0, type_len=None, ecc_len=None, **wave):
    td = wave_format(**wave) if type_data is None else type_data
    return obj(STREAM_PROPS, guid(stream_type) + guid(ecc) + u64(0)
               + u32(len(td) if type_len is None else type_len)
               + u32(len(ecc_data) if ecc_len is None else ecc_len)
               + u16(1) + u32(reserved) + td + ecc_data)


def content_desc(title=None, author=None, copyright=None, description=None, rating=None, raw=None):
    fields = [b"" if v is None else (v if isinstance(v, bytes) else wstr(v))
              for v in (title, author, copyright, description, rating)]
    lengths = [len(f) for f in fields] if raw is None else raw
    return obj(CONTENT_DESC, b"".join(u16(n) for n in lengths) + b"".join(fields))


def descriptor(name, vtype, value, name_bytes=None):
    nb = wstr(name) if name_bytes is None else name_bytes
    return u16(len(nb)) + nb + u16(vtype) + u16(len(value)) + value


def ext_content(descs, count=None):
    return obj(EXT_CONTENT, u16(len(descs) if count is None else count) + b"".join(descs))


def header_ext(objects, data_size=None):
    body = b"".join(objects)
    return obj(HEADER_EXT, guid(HEADER_EXT_RESERVED) + u16(6) + u32(len(body) if data_size is None else data_size) + body)


def compatibility(size=None):
    return obj(COMPAT, b"\x02\x01", size=size)


def placeholder():
    return obj(PLACEHOLDER, b"\x00" * 10)


def padding(total, size=None):
    return obj(PADDING, b"\x00" * (total - 24), size=size)


def ext_stream(names=(), systems=(), embedded=b"", name_count=None, system_count=None):
    fixed = (u64(0) + u64(0) + u32(128000) + u32(3000) + u32(0) + u32(0) + u32(0) + u32(0)
             + u32(0) + u32(2) + u16(1) + u16(0) + u64(0)
             + u16(len(names) if name_count is None else name_count)
             + u16(len(systems) if system_count is None else system_count))
    body = fixed
    for n in names:
        nb = n.encode("utf-16-le")
        body += u16(0) + u16(len(nb)) + nb
    for gid, info in systems:
        body += guid(gid) + u16(0xFFFF) + u32(len(info)) + info
    return obj(EXT_STREAM, body + embedded)


def meta_record(name, dtype, data, stream=0, lang=0, data_len=None):
    nb = wstr(name)
    return u16(lang) + u16(stream) + u16(len(nb)) + u16(dtype) + u32(len(data) if data_len is None else data_len) + nb + data


def metadata(records, count=None, gid=METADATA):
    return obj(gid, u16(len(records) if count is None else count) + b"".join(records))


def codec_entry(name, description, info=b"\x61\x01", ctype=2):
    nb, db = wstr(name), wstr(description)
    return u16(ctype) + u16(len(nb) // 2) + nb + u16(len(db) // 2) + db + u16(len(info)) + info


def codec_list(entries, count=None):
    return obj(CODEC_LIST, guid(CODEC_RESERVED) + u32(len(entries) if count is None else count) + b"".join(entries))


def stream_bitrate(records):
    return obj(STREAM_BITRATE, u16(len(records)) + b"".join(u16(f) + u32(r) for f, r in records))


def data_object(packets=1000, file_id=FILE_ID, size=None):
    return guid(DATA) + u64(50 + packets if size is None else size) + guid(file_id) + u64(1) + u16(0x0101) + b"\x5a" * packets


def simple_index():
    return obj(SIMPLE_INDEX, b"\x00" * 32)


def conforming():
    """The object order of a typical WMA file, with plain extension objects."""
    hdr = header([
        file_props(play=61_000_000, preroll=3100, file_size=4242),
        stream_props(channels=2, rate=44100, avg=16000),
        header_ext([compatibility(), placeholder(), padding(100)]),
        codec_list([codec_entry("Windows Media Audio V2", "64 kbps, 44 kHz, stereo")]),
        content_desc(title="Hello", author="Artist", copyright="(C) Someone", description="Some words", rating="5"),
        ext_content([
            descriptor("WM/AlbumTitle", 0, wstr("Abbey")),
            descriptor("WM/Year", 0, wstr("1969")),
            descriptor("WM/Genre", 0, wstr("Rock")),
            descriptor("WM/Composer", 0, wstr("Composer")),
            descriptor("WM/Publisher", 0, wstr("Label")),
            descriptor("WM/TrackNumber", 0, wstr("7")),
            descriptor("WM/AlbumArtist", 0, wstr("Band")),
            descriptor("WM/ProviderRating", 0, wstr("8")),
        ]),
    ], count=6)
    return hdr + data_object(1000) + simple_index()


MARKER = "F487CD01-A951-11CF-8EE6-00C00C205365"  # a Marker Object, unknown to the reader
AUDIO_SPREAD_DATA = b"\x01\xe7\x02\xe7\x02\x01\x00\x00"


def writer_order(title="Song", padding_total=524, descs=None, codec_info=b"\x61\x01", streams=None,
                 meta=None, library=None, nested_extra=(), top_extra=(), index=True, ext_stream_obj=None):
    """A file whose objects stand in the writer's own order, with every value
    in the form the writer writes it; the File Properties' File Size counts the
    file up to the end of the Data Object."""
    if descs is None:
        descs = [
            descriptor("WM/AlbumTitle", 0, wstr("Album")),
            descriptor("WM/Year", 0, wstr("1999")),
            descriptor("WM/TrackNumber", 3, u32(5)),
            descriptor("WM/Genre", 0, wstr("Jazz")),
        ]
    if streams is None:
        streams = [stream_props(channels=2, rate=44100, avg=16000, ecc_data=AUDIO_SPREAD_DATA)]
    if meta is None:
        meta = [meta_record("WM/Mood", 0, wstr("Calm"), stream=1)]
    if library is None:
        library = [meta_record("WM/MediaClassPrimaryID", 6, guid("D1607DBC-E323-4BE2-86A1-48A42A28441E"))]
    ext = ext_stream() if ext_stream_obj is None else ext_stream_obj

    def build(file_size):
        objs = [
            content_desc(title=title, author="Someone", copyright="", description="Words", rating=""),
            ext_content(descs),
            file_props(play=61_000_000, preroll=3100, file_size=file_size),
            header_ext([compatibility(), metadata(meta)] + ([] if padding_total is None else [padding(padding_total)])
                       + [ext, placeholder(), metadata(library, gid=METADATA_LIB)] + list(nested_extra)),
            codec_list([codec_entry("Windows Media Audio 9.2", "128 kbps, 44 kHz, stereo 1-pass CBR",
                                    info=codec_info)]),
        ] + streams + [stream_bitrate([(1, 128000)])] + list(top_extra)
        return header(objs) + data_object(1000)

    body = build(0)
    body = build(len(body))
    return body + (simple_index() if index else b"")


def cases():
    c = {}
    c["conforming"] = conforming()
    c["empty"] = b""
    c["not_asf"] = b"RIFF" + b"\x00" * 200
    c["data_first"] = data_object(100) + conforming()
    c["temp_header"] = header([content_desc(title="Temp")], gid="75B22668-668E-11CF-A6D9-00AA0062CE6C") + data_object(10)

    # Header Extension holding every plain object, and a top-level Padding Object.
    c["extension_objects"] = header([
        file_props(),
        header_ext([compatibility(), placeholder()]),
        padding(1024),
        content_desc(title="After padding"),
    ], count=3) + data_object(20)
    c["extension_empty"] = header([header_ext([]), content_desc(title="X")], count=1) + data_object(5)
    c["padding_in_extension"] = header([
        header_ext([padding(200), compatibility()]),
        content_desc(title="Padded"),
    ], count=1) + data_object(5)

    # Extended Stream Properties with one stream name, one payload extension
    # system and an embedded Stream Properties Object; the header counts the
    # Header Extension and not the embedded object.
    c["ext_stream_embedded"] = header([
        file_props(),
        header_ext([ext_stream(names=["Audio"], systems=[(NO_ECC, b"\x01\x02\x03\x04")],
                               embedded=stream_props(channels=1, rate=22050, avg=8000))]),
        content_desc(title="Embedded"),
        ext_content([descriptor("WM/AlbumTitle", 0, wstr("Still read"))]),
    ], count=4) + data_object(30)

    # An object this reader does not know, inside the Header Extension and at
    # the top level: both are stepped over.
    lang = obj(LANGUAGE_LIST, u16(1) + u8(10) + "en-us".encode("utf-16-le"))
    c["unknown_objects"] = header([
        file_props(),
        header_ext([lang, metadata([meta_record("WM/TrackNumber", 3, u32(4))])]),
        obj("4CFEDB20-75F6-11CF-9C0F-00A0C90349CB", b"\x00" * 40),  # a Script Command Object
        content_desc(title="Known"),
        ext_content([descriptor("WM/Genre", 0, wstr("Jazz"))]),
    ], count=4) + data_object(10)
    c["unknown_after_data"] = header([content_desc(title="T")], count=5) + data_object(10) + obj(LANGUAGE_LIST, b"\x00" * 8)

    # Codec descriptions of "Windows Media Audio 9".
    wma9 = codec_entry("Windows Media Audio 9.2", "128 kbps, 44 kHz, stereo 1-pass CBR")
    c["wma9_with_wave"] = header([stream_props(channels=2, rate=44100, avg=16000), codec_list([wma9])]) + data_object(10)
    c["wma9_only_64"] = header([codec_list([codec_entry("Windows Media Audio 9.1", "64 kbps, 44.1 kHz, stereo 1-pass CBR")])]) + data_object(10)
    c["wma9_only_vbr"] = header([codec_list([codec_entry("Windows Media Audio 9.2", "VBR Quality 90, 44 kHz, mono")])]) + data_object(10)
    c["wma10_only"] = header([codec_list([codec_entry("Windows Media Audio 10 Professional", "192 kbps, 48 kHz, stereo")])]) + data_object(10)
    c["codec_entries"] = header([codec_list([
        codec_entry("Windows Media Audio V2", "", info=b""),
        codec_entry("Windows Media Video 9", "320x240", info=b"WMV3", ctype=1),
        u16(0xFFFF) + u16(0) + u16(0) + u16(0),  # unknown type, no name, no description, no info
    ])]) + data_object(10)

    # Stream Properties variants.
    c["mono_16"] = header([stream_props(channels=1, rate=22050, avg=8000, bits=16)]) + data_object(10)
    c["surround_24"] = header([stream_props(channels=6, rate=48000, avg=48000, bits=24)]) + data_object(10)
    c["four_channels"] = header([stream_props(channels=4, rate=48000, avg=20001, bits=16)]) + data_object(10)
    c["no_error_correction"] = header([
        stream_props(ecc=NO_ECC, ecc_data=b"", channels=2, rate=32000, avg=6000),
        content_desc(title="After stream"),
    ]) + data_object(10)
    c["video_stream"] = header([
        stream_props(type_data=b"V\x00I\x00D\x00", stream_type=VIDEO_MEDIA, reserved=1234),
        content_desc(title="Video"),
    ]) + data_object(10)
    c["stream_bitrate"] = header([stream_bitrate([]), stream_bitrate([(1, 128000), (2, 64000)]), content_desc(title="B")]) + data_object(10)

    # File Properties and the play length.
    c["duration_215_5"] = header([file_props(play=2_155_000_000)]) + data_object(10)
    c["duration_214_5"] = header([file_props(play=2_145_000_000)]) + data_object(10)
    c["duration_zero"] = header([file_props(play=0)]) + data_object(10)
    c["preroll_larger"] = header([file_props(play=10_000_000, preroll=5000)]) + data_object(10)
    c["duration_huge"] = header([file_props(play=2**63)]) + data_object(10)
    c["file_id_differs"] = header([file_props(file_id=FILE_ID, file_size=3_456_789)]) + data_object(10, file_id=OTHER_FILE_ID)

    # Content Description variants.
    c["content_variants"] = header([content_desc(author="Only author", copyright="", title=None)]) + data_object(10)
    c["content_unterminated"] = header([content_desc(title=wstr("Hello", nul=False), rating=wstr("Five", nul=False))]) + data_object(10)
    c["content_long_title"] = header([content_desc(title="T" * 19999, author="After long")]) + data_object(10)
    c["info_entries"] = header([content_desc(title="x" * 37)], size=5046) + data_object(10)

    # Extended Content Description: value types and names.
    c["ext_types"] = header([ext_content([
        descriptor("WM/TrackNumber", 3, u32(7)),
        descriptor("WM/TrackNumber", 0, wstr("7/12")),
        descriptor("IsVBR", 2, u32(1)),
        descriptor("Count64", 4, u64(5)),
        descriptor("Word", 5, u16(0xFFFF)),
        descriptor("wm/albumtitle", 0, wstr("lower")),
        descriptor("WM/Year", 0, b""),
        descriptor("WM/Picture", 1, b"\x03" + b"p" * 39999),
        descriptor("WM/Genre", 3, u32(0xFFFFFFFF)),
        descriptor("WM/Composer", 2, u32(0)),
        descriptor("WM/Publisher", 4, u64(10_000_000_000)),
        descriptor("WM/AlbumArtist", 1, wstr("Bytes as text")),
        descriptor("ShortDword", 3, b"\x05\x01"),
        descriptor("Unknown type", 9, b"\x01\x02"),
        descriptor("Description", 0, wstr("Comment from a descriptor")),
    ])]) + data_object(10)
    c["ext_two_objects"] = header([
        ext_content([descriptor("WM/Genre", 0, wstr("First")), descriptor("A", 0, wstr("1"))]),
        ext_content([descriptor("WM/Genre", 0, wstr("Second"))]),
    ]) + data_object(10)
    c["track_qword_word"] = header([ext_content([descriptor("WM/TrackNumber", 4, u64(12))]),
                                    ext_content([descriptor("WM/Year", 5, u16(1999))])]) + data_object(10)

    # Metadata and Metadata Library.
    big = b"\x03" + b"q" * 70000
    c["metadata_objects"] = header([
        header_ext([
            metadata([meta_record("WM/TrackNumber", 3, u32(7)), meta_record("WM/Year", 0, wstr("2001"), stream=1)]),
            metadata([
                meta_record("WM/Picture", 1, big),
                meta_record("WM/MediaClassPrimaryID", 6, guid(AUDIO_MEDIA)),
                meta_record("Odd GUID", 6, guid(AUDIO_MEDIA) + b"\x00\x00\x00\x00"),
                meta_record("WM/AlbumTitle", 0, wstr("Library album"), lang=1),
            ], gid=METADATA_LIB),
        ]),
        content_desc(title="Meta"),
    ], count=1) + data_object(10)
    c["metadata_track_text"] = header([header_ext([metadata([meta_record("WM/TrackNumber", 0, wstr("7"))])])], count=0) + data_object(10)
    c["metadata_track_qword"] = header([header_ext([metadata([meta_record("WM/TrackNumber", 4, u64(5))])])], count=0) + data_object(10)

    # Hostile: sizes and counts far beyond the file.
    c["big_title_length"] = header([file_props(play=50_000_000), content_desc(title="ab", raw=[65535, 0, 0, 0, 0])])
    c["big_descriptor_count"] = header([ext_content([descriptor("WM/Genre", 0, wstr("Pop"))], count=65535)])
    c["big_metadata_length"] = header([header_ext([metadata([meta_record("WM/Picture", 1, b"abc", data_len=0xFFFFFFFF)],
                                                            gid=METADATA_LIB)]), content_desc(title="Lost")], count=1)
    c["big_codec_count"] = header([codec_list([codec_entry("Windows Media Audio 9", "1 kbps, 8 kHz, mono")], count=0xFFFFFFFF)])
    c["big_header_size"] = header([content_desc(title="Size")], size=2**64 - 1) + data_object(10)
    c["big_data_size"] = header([content_desc(title="Data")]) + data_object(10, size=2**64 - 1)
    c["big_padding"] = header([padding(24, size=2**62), content_desc(title="Never")], count=1)
    c["big_type_data"] = header([stream_props(type_len=0xFFFFFFFF), content_desc(title="Never")])
    c["big_stream_names"] = header([header_ext([ext_stream(names=["a"], name_count=32767)])])
    c["negative_counts"] = header([
        header_ext([ext_stream(name_count=0xFFFF, system_count=0x8000)]),
        obj(STREAM_BITRATE, u16(0xFFFF)),  # -1 records
        content_desc(title="Negative"),
    ], count=2) + data_object(10)
    c["header_in_header"] = header([header([header([content_desc(title="Deep")])])]) + data_object(10)
    # Objects read by their fixed length whatever size they claim.
    c["huge_declared_sizes"] = header([header_ext([compatibility(size=2**63 - 1), compatibility(size=2**63 - 1),
                                                   compatibility(size=2**64 - 1)]),
                                       content_desc(title="Still read")], count=1) + data_object(10)
    c["tiny_objects"] = header([obj(LANGUAGE_LIST, b"", size=0), content_desc(title="Never")])

    # The writer: its own object order, and files it must refuse.
    c["writer_order"] = writer_order()
    c["writer_no_padding"] = writer_order(padding_total=None)
    c["writer_small_padding"] = writer_order(padding_total=30)
    c["writer_codec_info_empty"] = writer_order(codec_info=b"")
    c["writer_codec_info_long"] = writer_order(codec_info=b"WMV3")
    c["writer_two_streams"] = writer_order(streams=[stream_props(ecc_data=AUDIO_SPREAD_DATA),
                                                    stream_props(channels=1, ecc_data=AUDIO_SPREAD_DATA)])
    c["writer_video_stream"] = writer_order(streams=[stream_props(type_data=b"V\x00I\x00D\x00",
                                                                  stream_type=VIDEO_MEDIA)])
    c["writer_no_stream"] = writer_order(streams=[])
    c["writer_three_descriptors"] = writer_order(descs=[
        descriptor("WMFSDKVersion", 0, wstr("12.0.1")),
        descriptor("WM/Genre", 0, wstr("Folk")),
        descriptor("WM/Lyrics_Synchronised", 1, b"\x01\x02\x03"),
    ], padding_total=2000)
    c["writer_odd_values"] = writer_order(descs=[
        descriptor("WM/TrackNumber", 0, wstr("3/12")),
        descriptor("WM/Track", 3, u32(2)),
        descriptor("IsVBR", 2, u32(1)),
        descriptor("ShortDword", 3, b"\x05\x01"),
        descriptor("Unknown type", 9, b"\x01\x02"),
        descriptor("WM/Genre", 0, wstr("Rock")),
        descriptor("WM/Genre", 0, wstr("Pop")),
        descriptor("WM/Year", 5, u16(1999)),
    ], meta=[meta_record("WM/AlbumTitle", 0, wstr("Stream album"), stream=1),
             meta_record("WM/TrackNumber", 0, wstr("3/12"))],
        library=[meta_record("WM/Picture", 1, b"\x03" + b"p" * 70000, lang=2),
                 meta_record("WM/AlbumTitle", 0, wstr("Library album"), lang=1)])
    lang = obj(LANGUAGE_LIST, u16(1) + u8(10) + "en-us".encode("utf-16-le"))
    c["writer_unknown_objects"] = writer_order(nested_extra=[lang],
                                               top_extra=[obj(MARKER, guid(FILE_ID) + u32(0) + u16(0) + u16(0))])
    c["writer_ext_stream_names"] = writer_order(ext_stream_obj=ext_stream(
        names=["Audio"], systems=[(NO_ECC, b"\x01\x02\x03\x04")]))

    # The text-scanning reader: headers it finds its markers in.
    scan_ext = ext_content([
        descriptor("WM/Year", 0, wstr("1969")),
        descriptor("WM/AlbumTitle", 0, wstr("Abbey")),
        descriptor("WM/Composer", 0, wstr("Lennon")),
        descriptor("WM/Publisher", 0, wstr("Apple")),
        descriptor("WM/Genre", 0, wstr("Rock")),
        descriptor("WM/TrackNumber", 3, u32(7)),
    ])
    scan_codec = codec_list([codec_entry("Windows Media Audio 9.2", "128 kbps, 44 kHz, stereo 1-pass CBR")])
    full = header([file_props(), content_desc(title="Hello", author="Artist"), scan_ext, scan_codec])
    c["textscan_full"] = full + data_object(4_000_000 - len(full) - 50)
    c["textscan_no_content"] = header([file_props(), scan_ext, scan_codec]) + data_object(100)
    c["textscan_copyright"] = header([content_desc(title="Hello", author="Artist", copyright="(C) 2001"),
                                      scan_ext]) + data_object(100)
    c["textscan_mono"] = header([
        content_desc(title="Short", author="Me"),
        ext_content([descriptor("WM/Genre", 0, wstr("Jazz")), descriptor("SignatureKey", 0, wstr("x"))]),
        codec_list([codec_entry("Windows Media Audio 9", "64 kbps, 22 kHz, mono")]),
    ]) + data_object(100)
    return c


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in cases().items():
        with open(os.path.join(out, name + ".asf"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
