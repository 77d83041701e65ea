// The second way of reading a WMA file's tags: the start of the file taken as
// 8-bit (Windows-1252) text with its zero bytes dropped and searched for fixed
// markers — the Content Description Object's GUID, the upper-cased names of
// extended attributes ("WM/YEAR" and the like) and the words of a codec
// description ("KBPS", "KHZ", "STEREO", "MONO"). What it finds goes into
// InfoTag, with the texts it searched in InfoTag.Header and InfoTag.FullHeader.
//
// Nothing in the program calls it; clsWMAHeadReader offers it beside the
// object reader. Every position it takes from the text is checked against the
// text's length, so any bytes at all are read safely.
#pragma once

#include "bytesource.h"
#include "infotag.h"

#include <string>

class WmaTextScanReader {
public:
    // A file that cannot be opened changes nothing.
    void Get_WMA_Header(const std::string& fName);
    void Get_WMA_Header(io::ByteSource& source);

private:
    void readTitleAndAuthor(const std::string& scan);

    InfoTag tag_; // every instance sees the one shared tag record
};
