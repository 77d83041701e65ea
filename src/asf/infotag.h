// The tag property bag through which the ASF header reader hands a WMA file's
// tags and stream figures to the record writer. Every instance reads and writes
// one shared record (module mdlGlob), so what the reader stores through one
// instance is what the record writer reads through another.
//
// Texts are UTF-8. Units: Bitrate in kbit/s, Length in seconds, Frequency in Hz
// (as decimal text), FileSize in bytes (as decimal text).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class clsWMAHeadReader;

class InfoTag {
public:
    InfoTag();
    ~InfoTag();
    InfoTag(const InfoTag&) = delete;
    InfoTag& operator=(const InfoTag&) = delete;

    // Clears the shared record, makes a new instance the module-level InfoTag
    // and reads the file's ASF header into the record. True only when the
    // file's extension is WMA (any letter case); the header is read either way.
    bool Find_Header_Tags(const std::string& strFileName);

    // Writes the file anew through the reader's header writer, with the tag
    // values of the shared record (see clsWMAHeadReader::SaveWMAHeader). True
    // when the file was written; on false it is as it was.
    bool Save_Header_Tags(const std::string& strFileName);

    std::string Mode() const;
    void setMode(const std::string& strMode);
    std::string Header() const;
    void setHeader(const std::string& strHeader);
    std::int16_t Layer() const;
    void setLayer(std::int16_t intLayer);
    // Stored as a whole number: a text that is no number is refused (false,
    // the stored value stays); a fraction is rounded to the nearest integer.
    std::string Frequency() const;
    bool setFrequency(const std::string& strFrequency);
    std::string FileSize() const;
    void setFileSize(const std::string& strFileSize);
    std::string Artist() const;
    void setArtist(const std::string& strArtist);
    std::string Album() const;
    void setAlbum(const std::string& strAlbum);
    std::string Title() const;
    void setTitle(const std::string& strTitle);
    std::string Year() const;
    void setYear(const std::string& strYear);
    std::string Comments() const;
    void setComments(const std::string& strComments);
    bool IsProtected() const;
    void setIsProtected(bool bolIsProtected);
    std::int32_t Bitrate() const;
    void setBitrate(std::int32_t intBitrate);
    bool IsCopyright() const;
    void setIsCopyright(bool bolIsCopyright);
    std::int32_t Length() const;
    void setLength(std::int32_t lngLength);
    bool IsLicensed() const;
    void setIsLicensed(bool bolIsLicensed);
    std::string Composer() const;
    void setComposer(const std::string& strComposer);
    std::string Publisher() const;
    void setPublisher(const std::string& strPublisher);
    std::string Genre() const;
    void setGenre(const std::string& strGenre);
    std::int32_t TrackNumber() const;
    void setTrackNumber(std::int32_t bytTrackNumber);
    std::string FullHeader() const;
    void setFullHeader(const std::string& strFullHeader);
    std::string duration() const;
    void setDuration(const std::string& strDuration);
    std::string Info() const;
    void setInfo(const std::string& strInfo);
    std::string Description() const;
    void setDescription(const std::string& strDescription);
    std::string Rating() const;
    void setRating(const std::string& strRating);
    std::string ProviderRating() const;
    void setProviderRating(const std::string& strProviderRating);
    std::string Copyright() const;
    void setCopyright(const std::string& strCopyright);
    std::string AlbumArtist() const;
    void setAlbumArtist(const std::string& strAlbumArtist);

    // The upper-cased text after the last "." of the name (the whole name when
    // it has none).
    static std::string GetExtension(const std::string& strFileName);

private:
    static void ClearTagInfo();
    clsWMAHeadReader& reader();

    std::unique_ptr<clsWMAHeadReader> m_Reader; // made on first use, kept for the instance's life
};

namespace mdlGlob {

// The shared tag record, one field per InfoTag property.
struct TagInfoRecord {
    bool IsProtected = false;
    std::int32_t Bitrate = 0;
    std::int32_t Frequency = 0;
    std::string Mode;
    bool IsCopyright = false;
    bool IsLicensed = false;
    std::int32_t Length = 0;
    std::string Artist;
    std::string Album;
    std::string Title;
    std::string Year;
    std::string Comments;
    std::string FileSize;
    std::string FullHeader;
    std::string Header;
    std::int16_t Layer = 0;
    std::string Composer;
    std::string Publisher;
    std::string Genre;
    std::int32_t TrackNumber = 0;
    std::string duration;
    std::string Description;
    std::string Rating;
    std::string ProviderRating;
    std::string Copyright;
    std::string AlbumArtist;
    std::string Info;
};

TagInfoRecord& TagInfo();

// The module-level InfoTag object; Find_Header_Tags replaces it for each file.
extern thread_local std::shared_ptr<::InfoTag> InfoTag;

} // namespace mdlGlob
