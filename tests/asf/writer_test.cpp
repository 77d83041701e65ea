// The ASF header writer: files rewritten in place and under other names, read
// back by our reader, by mutagen and by ffmpeg; the files it refuses; and
// saves that fail part way, which must leave the file as it was.
#include "clswmaheadreader.h"
#include "conversions.h"
#include "filesource.h"
#include "infotag.h"
#include "safefile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using asftest::Capture;
using asftest::CopyCase;
using asftest::Entries;
using asftest::FreshDir;
using asftest::Quote;
using asftest::ReadAll;

namespace {

// One ASF object as found in the bytes: where it starts and the size it states, which counts its
// own 24-byte head of GUID (16) and size (8). `name` is the reader's name for the GUID, or the
// GUID as text when the reader has none.
struct ObjectAt {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Reads a little-endian number of up to 8 bytes, starting at the highest byte and shifting the
// others in below it: the bytes 10 27 give 0x27, then 0x2710 = 10,000. A place past the end makes
// at() throw, which fails the test.
std::uint64_t le(const std::vector<std::uint8_t>& b, std::uint64_t at, int width) {
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | b.at(at + static_cast<std::uint64_t>(i));
    return v;
}

// The objects of a file by place: the top level, the header's objects and
// those inside the Header Extension, in file order.
std::vector<ObjectAt> layout(const std::vector<std::uint8_t>& b) {
    std::vector<ObjectAt> out;
    // A std::function, since the lambda has to call itself for nested objects. An object is added
    // before its contents are walked, so a parent stands right before its children in the list.
    std::function<void(std::uint64_t, std::uint64_t)> walk = [&](std::uint64_t at, std::uint64_t end) {
        // `end` comes from the parent's stated size and may lie past the buffer, so both limits
        // are checked before an object's head is read.
        while (at + 24 <= end && at + 24 <= b.size()) {
            ObjectAt o{clsWMAHeadReader::ReturnGUIDName(Conversions::GuidToText(b.data() + at)), at,
                       le(b, at + 16, 8)};
            // ReturnGUIDName answers an unknown GUID with a text starting with "Error"; the GUID
            // itself replaces it, so tests can look up such objects and tell them apart.
            if (o.name.rfind("Error", 0) == 0) o.name = Conversions::GuidToText(b.data() + at);
            out.push_back(o);
            // No object is smaller than its head. Going on from a size of 0 would leave `at` where
            // it is and loop for ever.
            if (o.size < 24) return;
            // The Header Object's contents start after its head, a 4-byte object count and 2
            // reserved bytes: 24 + 4 + 2 = 30.
            if (o.name == "ASF_Header_Object") walk(at + 30, at + o.size);
            // A reserved GUID (16), a reserved field (2) and the data size (4) come before the
            // nested objects: 24 + 16 + 2 + 4 = 46.
            if (o.name == "ASF_Header_Extension_Object") walk(at + 46, at + o.size);
            at += o.size;
        }
    };
    walk(0, b.size());
    return out;
}

// Returns the nth object of that name, counted from 0; `nth` goes down only when the name matches,
// as && stops before it otherwise. A miss is recorded as a test failure, and the empty object
// returned lets the test run on.
ObjectAt find(const std::vector<ObjectAt>& objects, const std::string& name, int nth = 0) {
    for (const auto& o : objects)
        if (o.name == name && nth-- == 0) return o;
    ADD_FAILURE() << "no " << name;
    return ObjectAt();
}

// The whole object, head included, so a comparison covers the stated size as well as the contents.
// An object that runs past the end of the file gives an empty vector.
std::vector<std::uint8_t> bytesOf(const std::vector<std::uint8_t>& b, const ObjectAt& o) {
    if (o.offset + o.size > b.size()) return {};
    return std::vector<std::uint8_t>(b.begin() + static_cast<std::ptrdiff_t>(o.offset),
                                     b.begin() + static_cast<std::ptrdiff_t>(o.offset + o.size));
}

std::vector<std::string> names(const std::vector<ObjectAt>& objects) {
    std::vector<std::string> n;
    for (const auto& o : objects)
        n.push_back(o.name);
    return n;
}

// The File Properties Object's File Size.
std::uint64_t statedFileSize(const std::vector<std::uint8_t>& b) {
    // The File Size follows the 24-byte head and the 16-byte file ID: 24 + 16 = 40.
    return le(b, find(layout(b), "ASF_File_Properties_Object").offset + 40, 8);
}

// An InfoTag shows the one record in mdlGlob, whichever reader filled it, so after this call a
// `tag` made earlier gives the values of `path`. The record is cleared first, or a value the file
// lacks could be left over from the read before.
void readFile(clsWMAHeadReader& r, const std::string& path) {
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    r.ReadWMAHeader(path);
}

// Finds the nth attribute of that name, counted from 0, or gives null. The pointer leads into the
// reader's own list, so use it only while `r` lives and before it reads again.
const AsfExtContentDescriptor* descriptor(const clsWMAHeadReader& r, const std::string& name, int nth = 0) {
    for (const auto& d : r.ExtContDescriptors())
        if (d.name == name && nth-- == 0) return &d;
    return nullptr;
}

// Opens the file with mutagen as `f` and returns what Python prints for `expression`. The path
// goes in as an argument of its own and needs no quoting for Python. Error output is captured too,
// so a traceback turns up in the failed comparison.
std::string mutagen(const std::string& path, const std::string& expression) {
    std::string out = Capture(
        "/usr/bin/python3 -c " +
        Quote("import mutagen.asf, sys\nf = mutagen.asf.ASF(sys.argv[1])\nprint(" + expression + ")") + " " +
        Quote(path) + " 2>&1");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// Hashes the audio as ffmpeg decodes it, so changed tags do not alter the result. The text holds
// "MD5=" and the hash, together with any errors ffmpeg prints.
std::string audioMd5(const std::string& path) {
    return Capture("ffmpeg -hide_banner -loglevel error -i " + Quote(path) + " -map 0:a -f md5 - 2>&1");
}

// Runs `body` in a child process and returns its exit status (-1 when it did
// not exit). With `asNobody` and root's rights the child first becomes the
// unprivileged user, for whom file permissions hold.
int inChild(bool asNobody, const std::function<int()>& body) {
    // The body's result travels as an exit status, which keeps 8 bits, so it must lie in 0 to 255.
    // Test failures recorded in the child are lost to the parent. The child ends with _exit, so
    // the test program's cleanup and the destructors of the parent's objects do not run a second
    // time.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (asNobody && ::geteuid() == 0) {
            // The group is changed first: once the user is no longer root, the right to change the
            // group is gone. 100 tells the caller that the switch failed.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status; -1 cannot be mistaken for one, as those start
    // at 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder the child of inChild(true, ...) can reach: a traversable folder of
// its own, holding `sub` owned by that user. The run's temporary folder may be
// its runner's alone (mode 0700), so the system's folders are tried after it;
// `why` says why none would do, and the test cannot run here.
struct SharedDir {
    // `root` is the folder mkdtemp makes, `dir` the one inside it that tests use. `why` stays
    // empty when `dir` is usable, so callers check it before they touch `dir`.
    std::string root, dir, why;
    explicit SharedDir(const std::string& sub) {
        // The temporary folder as the test program found it (the scratch root is private).
        const char* system = std::getenv("CANTORRA_TEST_SYSTEM_TMPDIR");
        const std::string first = system && *system ? system : std::filesystem::temp_directory_path().string();
        for (const std::string& parent : {first, std::string("/tmp"), std::string("/var/tmp")}) {
            // mkdtemp writes the final name over the six X's, so it needs a buffer it may change.
            std::string tmpl = parent + "/asf-writer-XXXXXX";
            if (!::mkdtemp(tmpl.data())) continue;
            // mkdtemp gives the folder mode 0700, so it has to be opened to 0755 before another
            // user can pass through it.
            root = tmpl;
            ::chmod(root.c_str(), 0755);
            dir = root + "/" + sub;
            std::filesystem::create_directories(dir);
            giveAway(dir);
            // The child tries the folder as that user, which also covers the rights of the folders
            // above it: 0 means it can write there, 1 that it cannot, anything else that it never
            // got as far as asking.
            const int reach = inChild(true, [&] { return ::access(dir.c_str(), W_OK | X_OK) == 0 ? 0 : 1; });
            if (reach == 0) return;
            remove();
            // Another parent folder would not help when the change of user itself failed, so the
            // search ends here.
            if (reach != 1) {
                why = "the test cannot become user 65534 to write as another user";
                return;
            }
        }
        why = "no temporary folder user 65534 can write in (" + first + ", /tmp, /var/tmp)";
    }
    ~SharedDir() { remove(); }
    // Can run more than once: clearing `root` makes the destructor's call do nothing after the
    // constructor has removed a folder it could not use.
    void remove() {
        if (root.empty()) return;
        ::chmod(dir.c_str(), 0755);
        // The line above gives `dir` its write permission back, as a test may have taken it and
        // the files inside could then not be deleted. The error code keeps remove_all from
        // throwing, which in the destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        root.clear();
        dir.clear();
    }
    // Without root's rights nothing needs handing over: the child then runs as the same user who
    // made the files.
    static void giveAway(const std::string& path) {
        if (::geteuid() == 0 && ::chown(path.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown " << path;
    }
};

// A byte source that fails every read that reaches past `failFrom`.
class FailingSource : public io::ByteSource {
public:
    // Keeps a reference, so the inner source must outlive this one.
    FailingSource(io::ByteSource& inner, std::uint64_t failFrom) : inner_(inner), failFrom_(failFrom) {}
    std::uint64_t size() const override { return inner_.size(); }
    std::size_t read(std::uint64_t offset, void* dest, std::size_t count) override {
        // A read that only partly crosses the limit fails as a whole. With failFrom 1,000, 100
        // bytes at 900 are read, as 900 + 100 is not more than 1,000; 101 bytes at 900 give 0.
        if (offset + count > failFrom_) return 0;
        return inner_.read(offset, dest, count);
    }

private:
    io::ByteSource& inner_;
    std::uint64_t failFrom_;
};

} // namespace

TEST(AsfWriter, InItsOwnOrderALongerTitleIsTakenFromThePadding) {
    const std::string dir = FreshDir("own-order");
    const std::string path = CopyCase("writer_order", dir, "song.wma");
    const auto before = ReadAll(path);
    const auto was = layout(before);

    clsWMAHeadReader r;
    InfoTag tag;
    readFile(r, path);
    ASSERT_TRUE(r.ReadComplete());
    ASSERT_EQ(tag.Title(), "Song");
    tag.setTitle("Song title"); // 6 characters, 12 bytes more
    ASSERT_TRUE(r.SaveWMAHeader(path)) << r.SaveError().description;

    const auto after = ReadAll(path);
    const auto now = layout(after);
    EXPECT_EQ(find(now, "ASF_Content_Description_Object").size,
              find(was, "ASF_Content_Description_Object").size + 12);
    EXPECT_EQ(find(now, "ASF_Padding_Object").size, find(was, "ASF_Padding_Object").size - 12);
    // What the description gains the padding loses, so the objects behind both stay in place and
    // the header keeps its size.
    const std::uint64_t codec = find(was, "ASF_Codec_List_Object").offset;
    EXPECT_EQ(find(now, "ASF_Codec_List_Object").offset, codec);
    EXPECT_EQ(find(now, "ASF_Header_Object").size, find(was, "ASF_Header_Object").size);
    // After the Header Object's 24-byte head: the number of objects directly inside it, then the
    // two reserved bytes, which ASF fixes at 1 and 2.
    EXPECT_EQ(le(after, 24, 4), 7u);
    EXPECT_EQ(after[28], 1);
    EXPECT_EQ(after[29], 2);

    // Everything from the Codec List to the end of the packets is what it was;
    // the index after the Data Object is not written.
    const ObjectAt index = was.back();
    ASSERT_EQ(index.name, "33000890-E5B1-11CF-89F4-00A0C90349CB");
    ASSERT_EQ(after.size(), before.size() - index.size);
    EXPECT_TRUE(std::equal(after.begin() + static_cast<std::ptrdiff_t>(codec), after.end(),
                           before.begin() + static_cast<std::ptrdiff_t>(codec)));
    // So are the File Properties (the file's length is the one they stated).
    EXPECT_EQ(bytesOf(after, find(now, "ASF_File_Properties_Object")),
              bytesOf(before, find(was, "ASF_File_Properties_Object")));
    EXPECT_EQ(statedFileSize(after), after.size());

    clsWMAHeadReader again;
    readFile(again, path);
    EXPECT_TRUE(again.ReadComplete());
    EXPECT_EQ(tag.Title(), "Song title");
    EXPECT_EQ(tag.Artist(), "Someone");
    EXPECT_EQ(tag.Album(), "Album");
    EXPECT_EQ(tag.TrackNumber(), 5);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"song.wma"});
}

TEST(AsfWriter, ToolsReadTheRewrittenFileAndItsAudioIsUnchanged) {
    if (!asftest::HaveProgram("ffmpeg") || !asftest::HaveProgram("ffprobe") || !asftest::HaveMutagen())
        GTEST_SKIP() << "ffmpeg, ffprobe and mutagen are needed";
    const std::string dir = FreshDir("tools");
    const std::string path = dir + "/tool.wma";
    ASSERT_TRUE(asftest::Run(
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i 'sine=frequency=440:duration=4' -ac 2 "
        "-ar 44100 -c:a wmav2 -b:a 128k -metadata title='Old title' -metadata artist='The Artist' "
        "-metadata album='The Album' -metadata track=3 " +
        Quote(path)));
    // mutagen's save gives the file the Padding Object that ffmpeg leaves out;
    // an album tied to the stream goes to the Metadata Object.
    ASSERT_TRUE(asftest::Run("/usr/bin/python3 -c " +
                             Quote("import mutagen.asf, sys\nf = mutagen.asf.ASF(sys.argv[1])\n"
                                   "f['IsVBR'] = [mutagen.asf.ASFBoolAttribute(True)]\n"
                                   "f['WM/AlbumTitle'] += [mutagen.asf.ASFUnicodeAttribute('On a stream', "
                                   "stream=1)]\nf.save()") +
                             " " + Quote(path)));
    // Taken after mutagen's save, so it stands for the audio just before our own writer touches
    // the file.
    const std::string md5 = audioMd5(path);
    // Guards the comparison further down: if ffmpeg failed, the same error text twice would count
    // as unchanged audio.
    ASSERT_NE(md5.find("MD5="), std::string::npos) << md5;

    clsWMAHeadReader r;
    InfoTag tag;
    readFile(r, path);
    ASSERT_TRUE(r.ReadComplete());
    ASSERT_EQ(tag.Title(), "Old title");
    tag.setTitle("Nouveau titre Ω");
    tag.setAlbum("Другой альбом");
    tag.setTrackNumber(9);
    ASSERT_TRUE(r.SaveWMAHeader(path)) << r.SaveError().description;

    EXPECT_EQ(mutagen(path, "f['Title'][0]"), "Nouveau titre Ω");
    EXPECT_EQ(mutagen(path, "f['Author'][0]"), "The Artist");
    // Every attribute of a changed name, ffmpeg's own "title" beside the
    // Content Description's included; values left alone stay as read.
    EXPECT_EQ(mutagen(path, "[str(v) for v in f['WM/AlbumTitle']]"), "['Другой альбом', 'Другой альбом']");
    EXPECT_EQ(mutagen(path, "[str(v) for v in f['title']]"), "['Nouveau titre Ω']");
    EXPECT_EQ(mutagen(path, "f['IsVBR'][0].value"), "True");
    EXPECT_EQ(mutagen(path, "f['WM/TrackNumber'][0]"), "9");
    EXPECT_EQ(audioMd5(path), md5);
    EXPECT_EQ(
        Capture("ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 " + Quote(path)),
        "Nouveau titre Ω\n");
    const auto after = ReadAll(path);
    EXPECT_EQ(statedFileSize(after), after.size());

    // Objects the file lacked are written as the writer builds them; one that
    // would describe no stream (Extended Stream Properties) is not made up.
    const auto objects = layout(after);
    // The list is flat: in layout's order the objects inside the Header Extension come straight
    // after it, before the next object of the header.
    const std::vector<std::string> order = {"ASF_Header_Object",
                                            "ASF_Content_Description_Object",
                                            "ASF_Extended_Content_Description_Object",
                                            "ASF_File_Properties_Object",
                                            "ASF_Header_Extension_Object",
                                            "ASF_Undocumented_Compatibility_GUID",
                                            "ASF_Metadata_Object",
                                            "ASF_Padding_Object",
                                            "ASF_Index_Placeholder_Object",
                                            "ASF_Metadata_Library_Object",
                                            "ASF_Codec_List_Object",
                                            "ASF_Stream_Properties_Object",
                                            "ASF_Stream_Bitrate_Properties_Object",
                                            "ASF_Data_Object"};
    EXPECT_EQ(names(objects), order);
    const auto compat = bytesOf(after, find(objects, "ASF_Undocumented_Compatibility_GUID"));
    ASSERT_EQ(compat.size(), 26u);
    EXPECT_EQ(compat[24], 2);
    EXPECT_EQ(compat[25], 1);
    const auto placeholder = bytesOf(after, find(objects, "ASF_Index_Placeholder_Object"));
    ASSERT_EQ(placeholder.size(), 34u);
    EXPECT_TRUE(
        std::all_of(placeholder.begin() + 24, placeholder.end(), [](std::uint8_t b) { return b == 0; }));
    const ObjectAt ext = find(objects, "ASF_Header_Extension_Object");
    // The data size stands at 24 + 16 + 2 = 42 and counts what follows the 46 fixed bytes, so it
    // has to change with the nested objects.
    EXPECT_EQ(le(after, ext.offset + 42, 4), ext.size - 46);
}

TEST(AsfWriter, ARealFileWithoutPaddingIsRefused) {
    if (!asftest::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed";
    const std::string dir = FreshDir("no-padding");
    const std::string path = dir + "/plain.wma";
    ASSERT_TRUE(
        asftest::Run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i 'sine=duration=2' -c:a wmav2 "
                     "-metadata title=Plain " +
                     Quote(path)));
    const auto before = ReadAll(path);
    clsWMAHeadReader r;
    InfoTag tag;
    readFile(r, path);
    ASSERT_TRUE(r.ReadComplete());
    // "Another" is 2 characters longer than "Plain", so 4 more bytes are needed, and the file has
    // no Padding Object to take them from.
    tag.setTitle("Another");
    EXPECT_FALSE(r.SaveWMAHeader(path));
    EXPECT_EQ(r.SaveError().code, AsfSaveFailure::NegativePadding);
    EXPECT_FALSE(r.SaveError().description.empty());
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"plain.wma"});
}

TEST(AsfWriter, RefusalsLeaveTheFileAsItWas) {
    // One way to be refused. `beforeRead` changes the file before the reader sees it; `afterRead`
    // changes the tags, or the file behind the reader's back; `code` is the reason the save has to
    // give.
    struct Refusal {
        const char* what;
        const char* fixture;
        std::function<void(const std::string& path)> beforeRead;
        std::function<void(const std::string& path, InfoTag& tag)> afterRead;
        AsfSaveFailure code;
    };
    const auto none = [](const std::string&) {};
    const auto keep = [](const std::string&, InfoTag&) {};
    // The inner lambda copies `n`, as it runs long after cutTo has returned.
    const auto cutTo = [](std::uint64_t n) {
        return [n](const std::string& path) { std::filesystem::resize_file(path, n); };
    };
    const std::uint64_t length = std::filesystem::file_size(asftest::BuiltCase("writer_order"));
    // Texts are stored as UTF-16 with a terminator, their length in bytes in 16 bits. The title of
    // 32,767 characters takes 65,534 + 2 = 65,536 bytes, the smallest text that no longer fits;
    // the album of 40,000 takes 80,002.
    const Refusal cases[] = {
        {"read stopped inside the packets", "writer_order", cutTo(length - 100), keep,
         AsfSaveFailure::ReadIncomplete},
        {"read stopped inside the header", "writer_order", cutTo(700), keep, AsfSaveFailure::ReadIncomplete},
        {"no padding", "writer_no_padding", none, keep, AsfSaveFailure::NegativePadding},
        {"tags grown past the padding", "writer_small_padding", none,
         [](const std::string&, InfoTag& t) { t.setTitle("Song and more"); },
         AsfSaveFailure::NegativePadding},
        {"title over 65,535 bytes", "writer_order", none,
         [](const std::string&, InfoTag& t) { t.setTitle(std::string(32767, 'x')); },
         AsfSaveFailure::TooLong},
        {"attribute over 65,535 bytes", "writer_order", none,
         [](const std::string&, InfoTag& t) { t.setAlbum(std::string(40000, 'a')); },
         AsfSaveFailure::TooLong},
        {"codec information of 0 bytes", "writer_codec_info_empty", none, keep,
         AsfSaveFailure::CodecInfoLength},
        {"codec information of 4 bytes", "writer_codec_info_long", none, keep,
         AsfSaveFailure::CodecInfoLength},
        {"a byte appended since the read", "writer_order", none,
         [](const std::string& p, InfoTag&) { std::ofstream(p, std::ios::binary | std::ios::app) << 'x'; },
         AsfSaveFailure::SourceChanged},
        {"a header byte changed since the read", "writer_order", none,
         [](const std::string& p, InfoTag&) {
             // Opened for reading and writing, so the contents are kept and a single byte is
             // overwritten. The size stays the same, and a check of the size alone would miss the
             // change.
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(64);
             f.put('Z');
         },
         AsfSaveFailure::SourceChanged},
        {"two streams", "writer_two_streams", none, keep, AsfSaveFailure::StreamsNotWritable},
        {"a stream that is not audio", "writer_video_stream", none, keep, AsfSaveFailure::StreamsNotWritable},
        {"no stream", "writer_no_stream", none, keep, AsfSaveFailure::StreamsNotWritable},
    };
    for (const auto& c : cases) {
        const std::string dir = FreshDir("refusal");
        const std::string path = CopyCase(c.fixture, dir, "song.wma");
        c.beforeRead(path);
        clsWMAHeadReader r;
        InfoTag tag;
        readFile(r, path);
        c.afterRead(path, tag);
        // Read after `afterRead`, so a byte appended or changed on purpose belongs to the state
        // that has to survive.
        const auto before = ReadAll(path);
        EXPECT_FALSE(r.SaveWMAHeader(path)) << c.what;
        EXPECT_EQ(r.SaveError().code, c.code) << c.what << ": " << r.SaveError().description;
        // number() has to equal the enumerator's value: the tests with a child process pass it
        // back as the exit status.
        EXPECT_EQ(r.SaveError().number(), static_cast<int>(c.code)) << c.what;
        EXPECT_EQ(ReadAll(path), before) << c.what;
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"song.wma"}) << c.what;
    }
}

TEST(AsfWriter, NothingIsSavedWithoutAReadOfTheSameFile) {
    const std::string dir = FreshDir("nothing-read");
    const std::string a = CopyCase("writer_order", dir, "a.wma");
    const std::string b = CopyCase("writer_small_padding", dir, "b.wma");
    const auto bBefore = ReadAll(b);

    clsWMAHeadReader fresh;
    EXPECT_FALSE(fresh.SaveWMAHeader(b));
    EXPECT_EQ(fresh.SaveError().code, AsfSaveFailure::NothingRead);

    // A header read from memory has no file to take the packets from.
    const auto bytes = ReadAll(a);
    clsWMAHeadReader memory;
    memory.ReadWMAHeaderFromBuffer(bytes.data(), bytes.size());
    // The read itself is complete, so the refusal that follows is about the missing file and not
    // about the header.
    ASSERT_TRUE(memory.ReadComplete());
    EXPECT_FALSE(memory.SaveWMAHeader(b));
    EXPECT_EQ(memory.SaveError().code, AsfSaveFailure::NothingRead);

    // After a read that could not open its file, the file read before it is
    // never written under another name.
    clsWMAHeadReader r;
    readFile(r, a);
    ASSERT_TRUE(r.ReadComplete());
    // The failed read has to replace the state from a.wma. Were it kept, the save below would put
    // a.wma's contents over b.wma.
    r.ReadWMAHeader(dir + "/missing.wma");
    EXPECT_FALSE(r.SaveWMAHeader(b));
    EXPECT_EQ(r.SaveError().code, AsfSaveFailure::ReadIncomplete);
    EXPECT_EQ(ReadAll(b), bBefore);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"a.wma", "b.wma"}));
}

TEST(AsfWriter, AReadOnlyFolderOrFileLeavesTheFileAsItWas) {
    for (const bool folder : {true, false}) {
        SharedDir shared("music");
        if (!shared.why.empty()) GTEST_SKIP() << shared.why;
        const std::string path = CopyCase("writer_order", shared.dir, "song.wma");
        // The copy belongs to whoever runs the test; the owner's bits set below apply to the child
        // only if it owns the file.
        SharedDir::giveAway(path);
        // A read-only folder with a writable file in it, or the other way round.
        ::chmod(path.c_str(), folder ? 0644 : 0444);
        ::chmod(shared.dir.c_str(), folder ? 0555 : 0755);
        const auto before = ReadAll(path);
        // Run without root's rights, because root may write whatever the modes say. 0 means the
        // save went through, another number is its failure code.
        const int status = inChild(true, [&] {
            clsWMAHeadReader r;
            InfoTag tag;
            r.ReadWMAHeader(path);
            tag.setTitle("Not saved");
            return r.SaveWMAHeader(path) ? 0 : r.SaveError().number();
        });
        // In a read-only folder the new file cannot be created. In a writable one it could be, and
        // a rename over the song would succeed whatever the song's mode, so a read-only file has
        // to be refused for its own sake.
        EXPECT_EQ(status,
                  static_cast<int>(folder ? AsfSaveFailure::CannotCreate : AsfSaveFailure::TargetReadOnly))
            << (folder ? "folder" : "file");
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_EQ(Entries(shared.dir), std::vector<std::string>{"song.wma"});
    }
}

TEST(AsfWriter, AFailingWriteLeavesTheFileAsItWas) {
    const std::string dir = FreshDir("failing-write");
    const std::string path = CopyCase("writer_order", dir, "song.wma");
    const auto before = ReadAll(path);
    // The new file may not grow past 2,000 bytes: the packets' write fails.
    const int status = inChild(false, [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // A write past the limit raises SIGXFSZ, which would kill the process; with the signal
        // ignored, the write fails with an error the writer can report. Both the soft and the hard
        // limit are lowered, and an ordinary user cannot raise the hard one again, hence the child
        // process.
        const rlimit limit{2000, 2000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        clsWMAHeadReader r;
        InfoTag tag;
        r.ReadWMAHeader(path);
        tag.setTitle("Not saved");
        return r.SaveWMAHeader(path) ? 0 : r.SaveError().number();
    });
    EXPECT_EQ(status, static_cast<int>(AsfSaveFailure::WriteFailed));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"song.wma"});
}

TEST(AsfWriter, AFailingSourceLeavesTheFileAsItWas) {
    const std::string dir = FreshDir("failing-source");
    const std::string path = CopyCase("writer_order", dir, "song.wma");
    const auto before = ReadAll(path);
    clsWMAHeadReader r;
    InfoTag tag;
    readFile(r, path);
    tag.setTitle("Not saved");
    // The song itself is the source, so its header still matches what was read; only the failing
    // reads can stop the save.
    io::FileSource file(path);
    // Reads fail half way through the packets.
    FailingSource failing(file, r.DataObject().payloadOffset + 500);
    EXPECT_FALSE(r.SaveWMAHeader(path, failing));
    EXPECT_EQ(r.SaveError().code, AsfSaveFailure::SourceReadFailed);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"song.wma"});

    // A folder in the target's place is no file to replace.
    std::filesystem::create_directory(dir + "/folder.wma");
    // The same reader goes on after a failed save: its header is still complete, and this time the
    // target is the reason for the refusal.
    EXPECT_FALSE(r.SaveWMAHeader(dir + "/folder.wma"));
    EXPECT_EQ(r.SaveError().code, AsfSaveFailure::CannotCreate);
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/folder.wma"));
}

TEST(AsfWriter, SavingUnderAnotherNameLeavesTheSourceAndKeepsPermissions) {
    const std::string dir = FreshDir("other-name");
    const std::string path = CopyCase("writer_order", dir, "song.wma");
    const auto before = ReadAll(path);
    clsWMAHeadReader r;
    InfoTag tag;
    readFile(r, path);
    tag.setTitle("Copy");
    const std::string copy = dir + "/copy.wma";
    ASSERT_TRUE(r.SaveWMAHeader(copy)) << r.SaveError().description;
    EXPECT_EQ(ReadAll(path), before);
    // umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A new name gets the mode of an ordinary new file: with a mask of 022, 0666 becomes 0644.
    EXPECT_EQ(std::filesystem::status(copy).permissions(), static_cast<std::filesystem::perms>(0666 & ~mask));

    // An existing file of that name is replaced, and keeps its permissions.
    ::chmod(copy.c_str(), 0640);
    tag.setTitle("Copy again");
    ASSERT_TRUE(r.SaveWMAHeader(copy)) << r.SaveError().description;
    EXPECT_EQ(std::filesystem::status(copy).permissions(), static_cast<std::filesystem::perms>(0640));
    clsWMAHeadReader again;
    readFile(again, copy);
    EXPECT_EQ(tag.Title(), "Copy again");

    // A link stays a link to the rewritten file.
    const std::string link = dir + "/link.wma";
    std::filesystem::create_symlink(path, link);
    // The song is read and saved by the link's name. The writer has to follow the link, since a
    // rename onto its name would put a plain file in its place.
    readFile(r, link);
    tag.setTitle("Through a link");
    ASSERT_TRUE(r.SaveWMAHeader(link)) << r.SaveError().description;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    readFile(again, path);
    EXPECT_EQ(tag.Title(), "Through a link");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"copy.wma", "link.wma", "song.wma"}));
}

TEST(AsfWriter, ASecondSaveStartsFromTheFirst) {
    const std::string dir = FreshDir("second-save");
    const std::string path = CopyCase("writer_order", dir, "song.wma");
    clsWMAHeadReader r;
    InfoTag tag;
    readFile(r, path);
    tag.setTitle("First");
    ASSERT_TRUE(r.SaveWMAHeader(path)) << r.SaveError().description;
    // The caller's values stay as they were set.
    EXPECT_EQ(tag.Title(), "First");
    tag.setArtist("Second artist");
    // There was no read in between, and the header on disk is now the one `r` wrote. The reader
    // has to take over that state after a save, or this one would be refused as SourceChanged.
    ASSERT_TRUE(r.SaveWMAHeader(path)) << r.SaveError().description;
    const auto after = ReadAll(path);
    EXPECT_EQ(statedFileSize(after), after.size());
    clsWMAHeadReader again;
    readFile(again, path);
    EXPECT_EQ(tag.Title(), "First");
    EXPECT_EQ(tag.Artist(), "Second artist");
}

TEST(AsfWriter, ValuesLeftAloneAreWrittenAsReadAndAChangedOneReplacesEveryAttributeOfItsName) {
    const std::string dir = FreshDir("values");
    const std::string path = CopyCase("writer_odd_values", dir, "song.wma");
    const auto original = ReadAll(path);
    const auto was = layout(original);
    clsWMAHeadReader r;
    InfoTag tag;
    readFile(r, path);
    ASSERT_EQ(tag.TrackNumber(), 3); // "3/12": track 3 of 12
    ASSERT_EQ(tag.Genre(), "Pop");   // the last of two
    // Nothing else is set, so the attributes have to be written from the bytes that were read and
    // not from the values the tags show: "3/12" would otherwise come back as 3.
    tag.setTitle("Only the title");
    ASSERT_TRUE(r.SaveWMAHeader(path)) << r.SaveError().description;

    // The track text, the WORD year, a BOOL, a short DWORD, a type the reader
    // does not know and both genres: byte for byte; so are both metadata
    // objects, the language index and the 70,000-byte picture included.
    auto after = ReadAll(path);
    auto now = layout(after);
    for (const char* name :
         {"ASF_Extended_Content_Description_Object", "ASF_Metadata_Object", "ASF_Metadata_Library_Object"})
        EXPECT_EQ(bytesOf(after, find(now, name)), bytesOf(original, find(was, name))) << name;

    // Changed: every attribute of the name takes the new value, in the type
    // the value has; WM/Track counts from 0; an empty text is a bare terminator.
    tag.setTrackNumber(7);
    tag.setAlbum("New album");
    tag.setGenre("");
    ASSERT_TRUE(r.SaveWMAHeader(path)) << r.SaveError().description;
    clsWMAHeadReader again;
    readFile(again, path);
    const auto* track = descriptor(again, "WM/TrackNumber");
    ASSERT_NE(track, nullptr);
    // Type 3 is a DWORD: the text "3/12" has become the 4-byte number 7, lowest byte first.
    EXPECT_EQ(track->valueType, 3);
    EXPECT_EQ(track->valueBytes, (std::vector<std::uint8_t>{7, 0, 0, 0}));
    const auto* zeroBased = descriptor(again, "WM/Track");
    ASSERT_NE(zeroBased, nullptr);
    EXPECT_EQ(zeroBased->valueBytes, (std::vector<std::uint8_t>{6, 0, 0, 0}));
    // Both genres must be emptied. Our reader takes the last of them, so one left alone in front
    // would stay unseen here and still show in a program that takes the first.
    for (int i = 0; i < 2; ++i) {
        const auto* genre = descriptor(again, "WM/Genre", i);
        ASSERT_NE(genre, nullptr);
        // Type 0 is text, and the two zero bytes are its UTF-16 terminator.
        EXPECT_EQ(genre->valueType, 0);
        EXPECT_EQ(genre->valueBytes, (std::vector<std::uint8_t>{0, 0}));
    }
    const auto* year = descriptor(again, "WM/Year");
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->valueType, 5); // unchanged, still a WORD
    int albums = 0;
    for (const auto& rec : again.MetaDataRecords()) {
        if (rec.name == "WM/AlbumTitle") {
            // A Metadata Library record is checked by its language index, a Metadata Object record
            // by its stream number; both are 1 in this file.
            ++albums;
            EXPECT_EQ(rec.value.text, "New album");
            EXPECT_EQ(rec.dataType, 0);
            // Its stream and language stay.
            EXPECT_EQ(rec.fromLibrary ? rec.reservedOrLanguage : rec.streamNumber, 1);
        }
        if (rec.name == "WM/TrackNumber") {
            EXPECT_EQ(rec.dataType, 3);
            EXPECT_EQ(rec.value.number, 7);
        }
        if (rec.name == "WM/Picture") {
            EXPECT_EQ(rec.dataBytes.size(), 70001u);
            EXPECT_EQ(rec.reservedOrLanguage, 2);
        }
    }
    EXPECT_EQ(albums, 2);
    EXPECT_EQ(tag.Album(), "New album");
    EXPECT_EQ(tag.TrackNumber(), 7);
    after = ReadAll(path);
    EXPECT_EQ(statedFileSize(after), after.size());
}

TEST(AsfWriter, ExactlyThreeAttributesGiveTheFreshSetWithoutLosingThem) {
    const std::string dir = FreshDir("fresh-set");
    const std::string path = CopyCase("writer_three_descriptors", dir, "song.wma");
    clsWMAHeadReader r;
    InfoTag tag;
    readFile(r, path);
    ASSERT_EQ(r.ExtContDescriptors().size(), 3u);
    tag.setYear("2001");
    tag.setTrackNumber(4);
    ASSERT_TRUE(r.SaveWMAHeader(path)) << r.SaveError().description;

    clsWMAHeadReader again;
    readFile(again, path);
    std::vector<std::string> got;
    for (const auto& d : again.ExtContDescriptors())
        got.push_back(d.name);
    // The order counts as well as the names. WM/Track and WM/TrackNumber come from the track set
    // above, WM/Year from the year; some names with no value of their own get a default such as
    // "Unknown", others an empty text.
    const std::vector<std::string> expected = {"WM/Track",
                                               "WM/Lyrics",
                                               "WM/MediaPrimaryClassID",
                                               "WMFSDKVersion",
                                               "WMFSDKNeeded",
                                               "IsVBR",
                                               "WM/TrackNumber",
                                               "WM/Year",
                                               "WM/Composer",
                                               "WM/Publisher",
                                               "WM/Genre",
                                               "WM/AlbumTitle",
                                               "WM/AlbumArtist",
                                               "WM/Provider",
                                               "WM/ProviderRating",
                                               "WM/Lyrics_Synchronised"};
    EXPECT_EQ(got, expected);
    const auto text = [&again](const char* name) { return descriptor(again, name)->value.text; };
    EXPECT_EQ(text("WMFSDKVersion"), "12.0.1"); // the file's own
    EXPECT_EQ(text("WM/Genre"), "Folk");
    EXPECT_EQ(text("WM/Year"), "2001");
    EXPECT_EQ(text("IsVBR"), "False");
    EXPECT_EQ(text("WM/Provider"), "Unknown");
    EXPECT_EQ(text("WMFSDKNeeded"), "0.0.0.0000");
    // The track was set as 4: WM/TrackNumber holds 4, WM/Track 4 - 1 = 3.
    EXPECT_EQ(descriptor(again, "WM/Track")->value.number, 3);
    EXPECT_EQ(descriptor(again, "WM/TrackNumber")->value.number, 4);
    EXPECT_EQ(descriptor(again, "WM/Composer")->valueBytes, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(descriptor(again, "WM/Lyrics_Synchronised")->valueBytes, (std::vector<std::uint8_t>{1, 2, 3}));
    // 26 and, per attribute, 6 and its name and value.
    std::uint64_t size = 26;
    // The 26 are the 24-byte head and a 2-byte count; the 6 are three 16-bit fields for name
    // length, type and value length. WM/Year with "2001" adds 6 + 16 + 10 = 32, both texts with
    // their terminators.
    for (const auto& d : again.ExtContDescriptors())
        size += 6u + d.nameLength + d.valueLength;
    const auto after = ReadAll(path);
    EXPECT_EQ(find(layout(after), "ASF_Extended_Content_Description_Object").size, size);
}

TEST(AsfWriter, ObjectsTheReaderDoesNotKnowAreCopied) {
    const std::string dir = FreshDir("unknown");
    const std::string path = CopyCase("writer_unknown_objects", dir, "song.wma");
    const auto original = ReadAll(path);
    const auto was = layout(original);
    clsWMAHeadReader r;
    InfoTag tag;
    readFile(r, path);
    // One stands inside the Header Extension and one directly in the header, so copying is tested
    // in both places.
    ASSERT_EQ(r.UnknownObjects().size(), 2u);
    tag.setTitle("With unknown objects");
    ASSERT_TRUE(r.SaveWMAHeader(path)) << r.SaveError().description;

    const auto after = ReadAll(path);
    const auto now = layout(after);
    // layout lists objects the reader cannot name under their GUID, so the GUID works as a name
    // here.
    for (const char* guid : {"7C4346A9-EFE0-4BFC-B229-393EDE415C85", "F487CD01-A951-11CF-8EE6-00C00C205365"})
        EXPECT_EQ(bytesOf(after, find(now, guid)), bytesOf(original, find(was, guid))) << guid;
    clsWMAHeadReader again;
    readFile(again, path);
    EXPECT_TRUE(again.ReadComplete());
    ASSERT_EQ(again.UnknownObjects().size(), 2u);
    EXPECT_TRUE(again.UnknownObjects()[0].nested);
    EXPECT_FALSE(again.UnknownObjects()[1].nested);
    EXPECT_EQ(again.ExtDataBytesLeft(), 0); // the Header Extension counts them
    EXPECT_EQ(le(after, 24, 4), 8u);        // and the header the top-level one
    if (asftest::HaveMutagen()) {
        EXPECT_EQ(mutagen(path, "f['Title'][0]"), "With unknown objects");
    }
}

TEST(AsfWriter, StreamObjectsAreWrittenBack) {
    const std::string dir = FreshDir("streams");
    const std::string path = CopyCase("writer_ext_stream_names", dir, "song.wma");
    const auto original = ReadAll(path);
    const auto was = layout(original);
    clsWMAHeadReader r;
    InfoTag tag;
    readFile(r, path);
    tag.setTitle("Streams");
    ASSERT_TRUE(r.SaveWMAHeader(path)) << r.SaveError().description;
    const auto after = ReadAll(path);
    const auto now = layout(after);
    // Stream names and payload extension systems, counted in the size; the
    // Stream Properties with its wave format and error correction; the Codec
    // List; the Stream Bitrate Properties.
    for (const char* name : {"ASF_Extended_Stream_Properties_Object", "ASF_Stream_Properties_Object",
                             "ASF_Codec_List_Object", "ASF_Stream_Bitrate_Properties_Object"})
        EXPECT_EQ(bytesOf(after, find(now, name)), bytesOf(original, find(was, name))) << name;
    // 88 fixed bytes; a stream name with 4 bytes of language and length and 10 for "Audio" in
    // UTF-16; a payload extension system with 22 fixed bytes (GUID 16, size 2, length 4) and 4
    // bytes of information. Together 128.
    EXPECT_EQ(find(now, "ASF_Extended_Stream_Properties_Object").size, 88u + 4 + 10 + 22 + 4);
    clsWMAHeadReader again;
    readFile(again, path);
    ASSERT_EQ(again.ExtendedStream().names.size(), 1u);
    EXPECT_EQ(again.ExtendedStream().names[0].name, "Audio");
    ASSERT_EQ(again.CodecEntries().size(), 1u);
    EXPECT_EQ(again.CodecEntries()[0].formatTag, 0x0161);
}

// A save killed before its rename leaves its hidden full-size copy beside the file; the next
// save of that file removes it, and only what the writer itself could have left.
TEST(AsfWriter, TheNextSaveRemovesTheCopyAKilledSaveLeft) {
    const std::string dir = FreshDir("leftover");
    const std::string path = CopyCase("writer_order", dir, "song.wma");
    const auto bytes = ReadAll(path);
    // The writer's own steps up to its rename, in a process that then dies.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // open() creates the hidden file and write() fills it; ending before the rename gives the
        // state of a killed save. The writer's own class is used so that the name has the form the
        // next save looks for.
        files::SafeFile out(path);
        if (!out.open() || !out.write(bytes.data(), bytes.size())) ::_exit(1);
        ::_exit(0); // no destructor: as killed
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto names = Entries(dir);
    ASSERT_EQ(names.size(), 2u);
    // Entries come in sorted order, where the leading dot puts the hidden file before "song.wma".
    const std::string leftover = names[0];
    ASSERT_EQ(leftover.rfind(".song.wma.", 0), 0u);
    ASSERT_EQ(ReadAll(dir + "/" + leftover), bytes);
    // Alike in name only: longer than the file, a link, or the user's own copy of the file
    // (named as mkstemp would, without the writer's marker).
    auto longer = bytes;
    longer.push_back(0);
    // Takes off the six random characters at the end and keeps the writer's marker, so the two
    // names built from it look like the writer's own.
    const std::string marked = leftover.substr(0, leftover.size() - 6);
    asftest::WriteAll(dir + "/" + marked + "Zz9Zz9", longer);
    std::filesystem::create_symlink(path, dir + "/" + marked + "Ln9Ln9");
    asftest::WriteAll(dir + "/.song.wma.Ab12Cd", bytes);

    clsWMAHeadReader r;
    InfoTag tag;
    readFile(r, path);
    tag.setTitle("Saved");
    ASSERT_TRUE(r.SaveWMAHeader(path)) << r.SaveError().description;
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{".song.wma.Ab12Cd", marked + "Ln9Ln9",
                                                      marked + "Zz9Zz9", "song.wma"}));
}
