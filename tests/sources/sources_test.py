#!/usr/bin/python3 -B
"""The source checks find what they look for: each is run on small trees of sources made here.

includecycles.py must name a cycle between folders, with an include line for each of its edges,
and find none where the folders are layered; filesystemcalls.py must name every kind of
file-system call it lists, pass the uses that ask no disk, and hold the list to the sources.
"""

import os
import sys
import tempfile
import textwrap
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import filesystemcalls  # noqa: E402
import includecycles  # noqa: E402


def write(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))


class IncludeCycles(unittest.TestCase):
    def report(self, files):
        with tempfile.TemporaryDirectory() as root:
            write(root, files)
            return includecycles.report(os.path.join(root, "src"))

    CASES = [
        ("a cycle between leaf folders", {
            "src/platform/mci/player.cpp": '#include "player.h"\n#include "answers.h"\n',
            "src/platform/mci/player.h": "#pragma once\n",
            "src/platform/volume/answers.h": "#pragma once\n",
            "src/platform/volume/sink.cpp": '#include "answers.h"\n\n#include "player.h"\n',
        }, 1, ["src/platform/mci -> src/platform/volume -> src/platform/mci",
               'src/platform/mci/player.cpp:2: #include "answers.h"',
               'src/platform/volume/sink.cpp:3: #include "player.h"',
               "0 include cycle(s) between top-level folders"], []),
        ("a cycle between top-level folders where the leaf folders have none", {
            "src/edit/tools/tool.h": "#pragma once\n",
            "src/edit/tools/tool.cpp": '#include "tool.h"\n#include "list.h"\n',
            "src/tracklist/list.h": "#pragma once\n",
            "src/tracklist/pane.cpp": '#include "list.h"\n#include "window.h"\n',
            "src/edit/window.h": "#pragma once\n",
        }, 1, ["0 include cycle(s) between leaf folders", "1 include cycle(s) between top-level folders",
               "src/edit -> src/tracklist -> src/edit", 'src/tracklist/pane.cpp:2: #include "window.h"'], []),
        # Two headers end in "grid/grid.h": the one under src/platform, the folder the library
        # names, is the one "grid/grid.h" reads.
        ("a header found through the include folders a library gives", {
            "src/platform/dao/CMakeLists.txt":
                "add_library(d STATIC x.cpp)\ntarget_include_directories(d PUBLIC\n"
                "  ${PROJECT_SOURCE_DIR}/src/platform)  # the folder above\n",
            "src/platform/dao/dao.h": '#pragma once\n#include "grid/grid.h"\n',
            "src/platform/grid/grid.h": '#pragma once\n#include "dao/dao.h"\n',
            "src/controls/grid/grid.h": "#pragma once\n",
        }, 1, ["src/platform/dao -> src/platform/grid -> src/platform/dao"], ["src/controls"]),
        ("layered folders, a folder's own includes and headers from outside src", {
            "src/app/main.cpp": '#include "main.h"\n#include "list.h"\n#include "answers.h"\n'
                                '#include "ui_main.h"\n#include <QFile>\n',
            "src/app/main.h": "#pragma once\n",
            "src/tracklist/list.h": '#pragma once\n#include "answers.h"\n',
            "src/platform/volume/answers.h": "#pragma once\n// #include \"main.h\"\n",
        }, 0, ["0 include cycle(s) between leaf folders", "0 include cycle(s) between top-level folders"],
            []),
    ]

    def test_each_cycle_is_named_with_an_include_line_for_each_of_its_edges(self):
        for name, files, cycles, said, unsaid in self.CASES:
            with self.subTest(name):
                count, text = self.report(files)
                self.assertEqual(count, cycles, text)
                for line in said:
                    self.assertIn(line, text)
                for word in unsaid:
                    self.assertNotIn(word, text)


class FileSystemCalls(unittest.TestCase):
    def calls(self, code, name="src/edit/window.cpp"):
        with tempfile.TemporaryDirectory() as root:
            write(root, {name: code})
            return [(n, text, what) for _, n, text, what in filesystemcalls.find_calls(root)]

    def test_every_kind_of_call_is_found(self):
        cases = [
            ("if (QFileInfo(path).exists()) play();", "QFileInfo"),
            ("const QFileInfo info(path);", "QFileInfo"),
            ("bool there = QFile::exists(path);", "QFile"),
            ("QDir().mkpath(folder);", "QDir"),
            ("if (QDir(folder).exists()) return;", "QDir"),
            ("QFileInfo(path).dir().exists();", "QFileInfo"),
            ("QDirIterator it(folder);", "QDirIterator"),
            ("const QStorageInfo storage(path);", "QStorageInfo"),
            ("QString f = QFileDialog::getOpenFileName(this);", "QFileDialog"),
            ("QSaveFile out(path);", "QSaveFile"),
            ("std::unique_ptr<QLockFile> lock_;", "QLockFile"),
            ("void show(const QFileInfo& info);", "QFileInfo"),
            ("if (::stat(QFile::encodeName(path).constData(), &st) != 0) return;", "stat"),
            ("if (::lstat(name, &st) != 0) return;", "lstat"),
            ("const int fd = ::open(name, O_RDONLY);", "open"),
            ("return std::rename(a, b) == 0;", "rename"),
            ("FILE* f = fopen(name, \"rb\");", "fopen"),
            ("DIR* d = opendir(name);", "opendir"),
            ("if (fsync(fd) != 0) fail();", "fsync"),
            ("remove(path.c_str());", "remove"),
            ("std::ifstream in(name);", "std::ifstream"),
            ("if (std::filesystem::exists(p)) go();", "std::filesystem"),
            ("QFontDatabase::addApplicationFont(path);", "QFontDatabase::addApplicationFont"),
            ("image.save(path, \"PNG\");", "save"),
            ("const QMimeType t = mimes.mimeTypeForFile(path);", "mimeTypeForFile"),
            ("for (auto& d : QStandardPaths::locateAll(where, name)) add(d);", "QStandardPaths::locateAll"),
            ("if (!WriteTextLines(file, lines, &reason)) return;", "WriteTextLines"),
            ("files::SafeFile out(path);", "SafeFile"),
            ("auto db = dao::DBEngine::OpenDatabase(path);", "OpenDatabase"),
            ("db = ws->OpenDatabase(path);", "OpenDatabase"),
            ("const QString f = host_.ShowOpenFileDialog(filter, title, 0);", "ShowOpenFileDialog"),
            ("return ::ShowOpenFileDialog(&window_, filter, title, flags);", "ShowOpenFileDialog"),
            ("const QString key = GetLongFileName(path);", "GetLongFileName"),
        ]
        code = "\n".join("void f%d() { %s }" % (i, line) for i, (line, _) in enumerate(cases))
        found = self.calls(code)
        for i, (line, what) in enumerate(cases):
            with self.subTest(line=line):
                hit = [f for f in found if f[0] == i + 1]
                self.assertTrue(hit, "not found: " + line)
                self.assertIn(what, hit[0][2])

    def test_uses_that_ask_no_disk_are_no_calls(self):
        cases = [
            "#include <QFile>",
            "#include \"textlines.h\"",
            "class QFileInfo;",
            "const QString p = QDir::cleanPath(a + QDir::separator() + b);",
            "const QString shown = QDir::toNativeSeparators(path);",
            "const QByteArray name = QFile::encodeName(path);",
            "const QString home = QDir::homePath();",
            "const QString name = QFileInfo(path).fileName();",
            "const QString up = QFileInfo(path).absolutePath().toUpper();",
            "const QString inside = QDir(folder).filePath(name);",
            "list(QDir::Files | QDir::Hidden, QDir::Name);",
            "if (f.error() != QFileDevice::NoError) return;",
            "QFileDialog::Options options;",
            "// if (QFileInfo(path).exists()) return;",
            "/* QFile::remove(path); */",
            "say(\"QFile::remove(path) and ::stat(x) in words\");",
            "painter.save();",
            "image.save(&buffer, \"PNG\");",
            "RunGuard open(flag_);",
            "open();",
            "bool open(const QString& name);",
            "struct stat st {};",
            "const QMimeType t = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);",
            "virtual QString ShowOpenFileDialog(const QString& filter, const QString& title, int flags) = 0;",
            "QString Host::ShowOpenFileDialog(const QString& filter, const QString& title, int flags) {",
            "text.remove(0, 3);",
            "names.erase(std::remove(names.begin(), names.end(), gone), names.end());",
            "const auto name = files::SafeFile::TargetOfTemporary(entry);",
        ]
        found = self.calls("\n".join(cases))
        self.assertEqual(found, [], "\n".join(f"{cases[n - 1]} -> {what}" for n, _, what in found))

    def test_the_platform_layer_and_the_readers_are_not_read_and_a_helpers_own_file_calls_it_freely(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, {
                "src/platform/volume/ask.cpp": "void a() { ::stat(p, &st); }\n",
                "src/scan/tags/id3.cpp": "void a() { QFile f(p); }\n",
                "src/asf/source.cpp": "void a() { QFile f(p); }\n",
                "src/helpers/textlines.cpp":
                    "bool ReadTextLines(const QString& path) { return WriteTextLines(path); }\n",
                "src/helpers/other.cpp": "bool r() { return ReadTextLines(p); }\n",
            })
            found = [(f, n) for f, n, _, _ in filesystemcalls.find_calls(root)]
        self.assertEqual(found, [("src/helpers/other.cpp", 1)])

    def check(self, sources, listing):
        with tempfile.TemporaryDirectory() as root:
            write(root, sources)
            list_path = os.path.join(root, "calls.txt")
            with open(list_path, "w", encoding="utf-8") as f:
                f.write(textwrap.dedent(listing))
            problems, _, _ = filesystemcalls.check(root, list_path)
            return problems

    WINDOW = {
        "src/playback/commands.cpp":
            "void Commands::play() {\n"
            "    if (!ok) return;\n"
            "    if (QFileInfo(path).exists()) start();\n"
            "    settings = QFile(own);\n"
            "        settings = QFile(own);\n"
            "}\n",
    }

    def test_a_call_the_list_does_not_name_fails_by_file_line_and_text(self):
        problems = self.check(self.WINDOW, """\
            == program's own file: settings
            src/playback/commands.cpp: settings = QFile(own);
            src/playback/commands.cpp:   settings   =  QFile(own);
            """)
        self.assertEqual(problems, ["src/playback/commands.cpp:3: a file-system call (QFileInfo) the list "
                                    "does not name: if (QFileInfo(path).exists()) start();"])

    def test_a_listed_call_passes_and_an_entry_no_call_matches_fails(self):
        problems = self.check(self.WINDOW, """\
            # the play list
            == program's own file: settings
            src/playback/commands.cpp: settings = QFile(own);
            src/playback/commands.cpp: settings = QFile(own);
            src/playback/commands.cpp: settings = QFile(own);
            == user's path: Play asks the file through the bounded ask first
            src/playback/commands.cpp: if (QFileInfo(path).exists()) start();
            """)
        self.assertEqual(len(problems), 1, problems)
        self.assertRegex(problems[0], r"calls\.txt:5: names a call src/playback/commands\.cpp no longer "
                                      r"makes: settings = QFile\(own\);$")

    def test_the_list_is_read_strictly(self):
        cases = [
            ("== fine: nobody minds\nsrc/playback/commands.cpp: settings = QFile(own);\n",
             "a why that begins with none of the kinds"),
            ("src/playback/commands.cpp: settings = QFile(own);\n", "before any '== why' line"),
            ("== user's path, window's thread: to mend: Play\nsrc/playback/commands.cpp: start();\n",
             "a why that begins with none of the kinds"),
            ("== program's own file: settings\nsettings = QFile(own);\n", "not '<file>: <line>'"),
        ]
        for listing, message in cases:
            with self.subTest(listing=listing):
                with self.assertRaises(filesystemcalls.ListError) as raised:
                    self.check(self.WINDOW, listing)
                self.assertIn(message, str(raised.exception))


if __name__ == "__main__":
    unittest.main(verbosity=2)
