#!/usr/bin/python3
"""Every file-system call of src/ outside the platform layer and the readers is in one list.

The window's thread never waits on a file system that may not answer: a user's
folder or file is asked through the bounded ask (platform/volume/volumeanswers.h)
or worked on by a worker of its mount, and only the program's own files (the
catalogue and its copies, the program folder, skins, fonts, language files,
settings) are opened directly. This check reads every source file of src/ but
those of src/platform/ (the layer that does the asking) and the readers
(src/scan/tags, src/asf: they read a byte source they are handed), finds each
file-system call, and looks it up in the list (filesystemcalls.txt beside this
file), which says for each call why it may be made where it is. A call the
list does not name fails the check, named by file:line and its line; so does
an entry of the list that no call of the sources matches any more.

What counts as a file-system call (comments, string literals and #include
lines are not read):
  * any use of QFile, QFileInfo, QDir, QDirIterator, QStorageInfo, QFileDialog,
    QSaveFile, QTemporaryFile, QTemporaryDir, QLockFile, QFileSystemModel,
    QFileSystemWatcher, QFileDevice, QFileIconProvider, QImageReader,
    QImageWriter, QMovie, QPdfWriter, QSettings and QTranslator, but for these
    uses, which ask no disk:
      - a static that only spells a path: QDir::cleanPath, toNativeSeparators,
        fromNativeSeparators, separator, listSeparator, isAbsolutePath,
        isRelativePath, homePath, tempPath, rootPath, currentPath, match;
        QFile::encodeName, decodeName;
      - a flag, enum value or type named through the class (QDir::Files,
        QFileDevice::ReadOwner, QFileDialog::Options);
      - a declaration `class QFile;`;
      - a temporary asked only its name: QFileInfo(...).fileName(), path(),
        filePath(), suffix(), completeSuffix(), baseName(), completeBaseName(),
        absolutePath(), absoluteFilePath(), isAbsolute(), isRelative();
        QDir(...).filePath(), absoluteFilePath(), path(), absolutePath(),
        dirName(), relativeFilePath().
    Everything else is a call: a variable (its later questions are made of it),
    a parameter of the type, a static that asks (QFile::exists, QDir::mkpath),
    a temporary asked anything more (QFileInfo(p).exists()).
  * QStandardPaths::locate and locateAll, QFontDatabase::addApplicationFont, a
    picture saved to or loaded from a path (`.save(path, ...)`, `.load(path)`),
    QMimeDatabase::mimeTypeForFile unless it matches by the name's extension.
    A QImage, QPixmap or QIcon made from a path is not told from one made from
    bytes or another picture: the program reads pictures through its picture
    helpers (LoadPictureAnyFormat, below), which count.
  * the C and POSIX calls that name a file or work on one's descriptor (stat,
    lstat, open, opendir, rename, unlink, mkdir, fopen, fsync, flock ... the
    list below), written `::name(`, `std::name(` or plainly `name(`; a name
    that is also a common member or algorithm (open, link, rename, remove,
    access, system) counts written `::name(`, and otherwise when it is handed a
    C string (`.c_str()`, `.constData()`, `encodeName(`, a string literal) or,
    for those that take two, two arguments; std::ifstream, std::ofstream,
    std::fstream and std::filesystem.
  * the program's own helpers that reach the file system by a name they are
    handed (HELPERS below), except inside the files that make them, whose own
    calls are read as any other.

The list (filesystemcalls.txt): a line "== <why>" says why the calls under it
may be made, until the next such line; each call is "<file>: <its line>", the
file relative to the project and the line's text as the source has it (outer
blanks and runs of blanks aside), never its number. A line holding two calls
is one entry; the same line made twice in a file is listed twice. Each "why"
begins with one of KINDS. There is no kind for a call on a user's path made
on the window's thread: such a call is mended, never listed.

Usage: filesystemcalls.py PROJECT_DIR [LIST]
  (0: every call listed, every entry a call; 1: otherwise, each named on stdout)
"""

import os
import re
import sys

# Folders whose own file-system calls this check does not read.
NOT_READ = ("src/platform/", "src/scan/tags/", "src/asf/")
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")

KINDS = (
    "program's own file: ",
    "user's path: ",
    "helper: ",
    "no disk: ",
    "device: ",
)

QT_CLASSES = ("QFile", "QFileInfo", "QDir", "QDirIterator", "QStorageInfo", "QFileDialog", "QSaveFile",
              "QTemporaryFile", "QTemporaryDir", "QLockFile", "QFileSystemModel", "QFileSystemWatcher",
              "QFileDevice", "QFileIconProvider", "QImageReader", "QImageWriter", "QMovie", "QPdfWriter",
              "QSettings", "QTranslator")
PATH_STATICS = {
    "QDir": {"cleanPath", "toNativeSeparators", "fromNativeSeparators", "separator", "listSeparator",
             "isAbsolutePath", "isRelativePath", "homePath", "tempPath", "rootPath", "currentPath", "match"},
    "QFile": {"encodeName", "decodeName"},
}
NAME_ONLY = {
    "QFileInfo": {"fileName", "path", "filePath", "suffix", "completeSuffix", "baseName", "completeBaseName",
                  "absolutePath", "absoluteFilePath", "isAbsolute", "isRelative"},
    "QDir": {"filePath", "absoluteFilePath", "path", "absolutePath", "dirName", "relativeFilePath"},
}

# C and POSIX calls that name a file, or work on the descriptor of one.
POSIX_CALLS = {
    "stat", "lstat", "fstat", "fstatat", "statx", "statfs", "fstatfs", "statvfs", "fstatvfs", "openat",
    "opendir", "fdopendir", "scandir", "faccessat", "realpath", "canonicalize_file_name", "readlink",
    "readlinkat", "renameat", "renameat2", "linkat", "symlink", "symlinkat", "unlink", "unlinkat", "mkdir",
    "mkdirat", "mkdtemp", "mkstemp", "mkostemp", "rmdir", "fopen", "freopen", "fdopen", "truncate",
    "ftruncate", "chmod", "fchmod", "chown", "utime", "utimes", "utimensat", "futimens", "chdir", "syncfs",
    "fsync", "fdatasync", "flock", "creat", "nftw", "ftw", "glob",
}
# Also common member names: counted plainly written only when handed what the C call takes.
POSIX_AMBIGUOUS = {"open": 2, "link": 2, "rename": 2, "remove": 0, "access": 2, "system": 0}

# The program's own helpers that reach the file system by a name they are handed: the name, and the
# files that make it (relative to src/, without the suffix).
HELPERS = {
    "FileExists": "helpers/pathhelpers",
    "GetLongFileName": "helpers/pathhelpers",
    "RecycleFile": "helpers/shellhelpers",
    "DeleteFileEx": "helpers/shellhelpers",
    "CopyFilesShell": "helpers/shellhelpers",
    "OpenWithAssociatedProgram": "helpers/shellhelpers",
    "DownloadFile": "helpers/shellhelpers",
    "ReadTextLines": "helpers/textlines",
    "WriteTextLines": "helpers/textlines",
    "LoadPictureAnyFormat": "helpers/picture",
    "LoadPictureFreeImage": "helpers/picture",
    "IsPictureFile": "helpers/picture",
    "EnsureProgramFolder": "helpers/programfolder",
    "ReadIniString": "helpers/inihelpers",
    "ShowOpenFileDialog": "dialogs/openfiledialog",
    "ReadUserFile": "helpers/userfile",
    "WriteUserFile": "helpers/userfile",
    "WriteFile": "platform/files/writefile",
    "WritePrivateFile": "platform/files/writefile",
    "CopyFileWhole": "platform/files/writefile",
    "SafeFile": "platform/files/safefile",
    "OpenedByAnotherProcess": "platform/files/openers",
    "OpenDocument": "platform/shell/documents",
    "OpenDocumentWatched": "platform/shell/documents",
    "CopyFile": "platform/shell/fileoperations",
    "MoveToTrash": "platform/shell/fileoperations",
    "FolderCopy": "platform/shell/foldercopy",
    "GetPrivateProfileString": "platform/settings/privateprofile",
    "WritePrivateProfileString": "platform/settings/privateprofile",
    "ReadIniSection": "platform/settings/privateprofile",
    "GetSetting": "platform/settings/registry",
    "SaveSetting": "platform/settings/registry",
    "SettingsBatch": "platform/settings/registry",
    "DownloadToFile": "platform/net/download",
    "GetDriveInfo": "platform/volume/driveinfo",
    "GetDriveTypeName": "platform/volume/driveinfo",
    "OpenDatabase": "platform/dao/dbengine",
    "CreateDatabase": "platform/dao/dbengine",
    "CompactDatabase": "platform/dao/dbengine",
    "CompactInto": "platform/dao/dbengine",
    "RemoveLogFiles": "platform/dao/dbengine",
    "RemoveLeftoverCopies": "platform/dao/dbengine",
    "FileHold": "platform/dao/dbengine",
}
# Helpers that are classes: any use of the name but a forward declaration counts.
HELPER_CLASSES = {"SafeFile", "FolderCopy", "SettingsBatch", "FileHold"}
# Statics of the helper classes that only spell names.
HELPER_NAME_STATICS = {"SafeFile": {"TemporaryTemplate", "IsTemporaryName", "TargetOfTemporary"}}


def blank_out(text):
    """The text with comments and the insides of string and character literals made blanks, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            close = text.find(")" + delimiter + '"', open_paren)
            close = n if close < 0 else close + len(delimiter) + 2
            out.append('R"' + re.sub(r"[^\n]", " ", text[i + 2:close - 1]) + '"')
            i = close
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j, n - 1)
            out.append(c + " " * (j - i - 1) + text[j])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def balanced_end(code, start):
    """The index just past the parenthesis that closes the one at `start`, or -1."""
    depth = 0
    for k in range(start, len(code)):
        if code[k] == "(":
            depth += 1
        elif code[k] == ")":
            depth -= 1
            if depth == 0:
                return k + 1
    return -1


def arguments(code, start):
    """The top-level arguments of the call whose "(" is at `start`, as texts."""
    end = balanced_end(code, start)
    if end < 0:
        return []
    inner, parts, depth, begin = code[start + 1:end - 1], [], 0, 0
    for k, c in enumerate(inner):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(inner[begin:k])
            begin = k + 1
    parts.append(inner[begin:])
    return [p for p in (p.strip() for p in parts) if p]


def skip_blanks(code, k):
    while k < len(code) and code[k] in " \t\r\n":
        k += 1
    return k


WORD = re.compile(r"[A-Za-z_]\w*")
KEYWORDS = {"return", "else", "case", "throw", "new", "delete", "co_return", "do", "not", "and", "or"}


def is_declaration(code, start):
    """Whether the name at `start` is declared or defined there (`bool open(`, `QString Host::Ask(`)."""
    k = start
    while True:
        back = code[max(0, k - 80):k]
        qualifier = re.search(r"\w+\s*::\s*$", back)
        if not qualifier:
            break
        k -= len(back) - qualifier.start()
    back = code[max(0, k - 40):k]
    if not re.search(r"[\w>&*]\s+$", back):
        return False
    word = re.search(r"(\w+)\s*$", back)
    return not (word and word.group(1) in KEYWORDS)


def qt_use_is_call(code, start, end, name):
    """Whether the mention of a Qt class at [start, end) asks the disk."""
    before = code[max(0, start - 40):start]
    k = skip_blanks(code, end)
    if re.search(r"\bclass\s+$", before) and code[k:k + 1] == ";":
        return False
    if code.startswith("::", k):
        word = WORD.match(code, skip_blanks(code, k + 2))
        if not word:
            return True
        after = skip_blanks(code, word.end())
        member = word.group(0)
        if member in PATH_STATICS.get(name, ()):
            return False
        if member[0].isupper() and code[after:after + 1] != "(":
            return False  # a flag, an enum value or a type
        return True
    if code[k:k + 1] == "(" and name in NAME_ONLY:
        close = balanced_end(code, k)
        if close > 0:
            dot = skip_blanks(code, close)
            if code[dot:dot + 1] == ".":
                word = WORD.match(code, skip_blanks(code, dot + 1))
                if word and word.group(0) in NAME_ONLY[name]:
                    return False
    return True


def carries_c_string(args):
    return any(re.search(r"\.c_str\s*\(|\.constData\s*\(|\.data\s*\(|encodeName\s*\(|^\"", a) for a in args)


def calls_in(code, own_helpers):
    """[(offset, what)] of the file-system calls in blanked-out code."""
    found = []
    qt = re.compile(r"(?<![\w:])(" + "|".join(QT_CLASSES) + r")\b")
    for m in qt.finditer(code):
        if qt_use_is_call(code, m.start(), m.end(), m.group(1)):
            found.append((m.start(), m.group(1)))
    others = (r"QStandardPaths\s*::\s*(locate|locateAll)\s*\(",
              r"QFontDatabase\s*::\s*addApplicationFont\s*\(", r"\bmimeTypeForFile\s*\(")
    for m in re.finditer("|".join(others), code):
        if m.group(0).startswith("mimeTypeForFile"):
            args = arguments(code, m.end() - 1)
            if any("MatchExtension" in a for a in args[1:]):
                continue
        found.append((m.start(), m.group(0).rstrip("( ")))
    for m in re.finditer(r"(?:\.|->)\s*(save|load)\s*\(", code):
        args = arguments(code, m.end() - 1)
        # A painter's save(), a picture to a buffer (&buffer) or from bytes are no file.
        if args and not args[0].startswith("&") and not re.match(r"^[\w:]*[Bb]uffer\b", args[0]):
            found.append((m.start(), m.group(1)))
    for m in re.finditer(r"(?<![\w.>])(::|std\s*::\s*)?\s*([a-z_][a-z0-9_]*)\s*\(", code):
        qualifier, name = m.group(1), m.group(2)
        if m.start() > 0 and code[m.start() - 1] == ":" and not qualifier:
            continue
        if qualifier and m.start() > 0 and (code[m.start() - 1].isalnum() or code[m.start() - 1] == "_"):
            continue  # Class::name(
        if name in POSIX_CALLS:
            # `struct stat st;` has no "(", so a plain name followed by "(" is a call, unless it is
            # declared there (`bool open(...)` in a class).
            if not qualifier and is_declaration(code, m.start()):
                continue
            found.append((m.start(), name))
        elif name in POSIX_AMBIGUOUS:
            # `::open(` is the C call; std::remove may be the algorithm, a plain open() a member.
            args = arguments(code, code.index("(", m.start()))
            takes = POSIX_AMBIGUOUS[name]
            c_call = carries_c_string(args) or (takes and len(args) >= takes)
            if qualifier == "::" or (c_call and (qualifier or not is_declaration(code, m.start()))):
                found.append((m.start(), name))
    for m in re.finditer(r"\b(std\s*::\s*(?:i|o)?fstream|std\s*::\s*filesystem|\bfilesystem\s*::)", code):
        found.append((m.start(), m.group(1)))
    helper = re.compile(r"(?<!\w)(" + "|".join(sorted(HELPERS)) + r")\b")
    for m in helper.finditer(code):
        name = m.group(1)
        if name in own_helpers:
            continue
        k = skip_blanks(code, m.end())
        if name in HELPER_CLASSES:
            if re.search(r"\bclass\s+$", code[max(0, m.start() - 20):m.start()]) and code[k:k + 1] in ";":
                continue
            if code.startswith("::", k):
                word = WORD.match(code, skip_blanks(code, k + 2))
                if word and word.group(0) in HELPER_NAME_STATICS.get(name, ()):
                    continue
            found.append((m.start(), name))
        elif code[k:k + 1] == "(" and not is_declaration(code, m.start()):
            found.append((m.start(), name))
        elif code[k:k + 1] in ",)" and re.search(r"[(,]\s*(?:\w+\s*::\s*)*$",
                                                 code[max(0, m.start() - 80):m.start()]):
            found.append((m.start(), name))  # handed on by name, to be called later
    return sorted(set(found))


def read_sources(project):
    src = os.path.join(project, "src")
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, project).replace(os.sep, "/")
            if relative.startswith(NOT_READ):
                continue
            yield relative, path


def normal(line):
    return " ".join(line.split())


def find_calls(project):
    """[(file, line number, line text, [what])] of every call in the files read, a line once."""
    out = []
    for relative, path in read_sources(project):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        lines = text.split("\n")
        code = blank_out(text)
        # #include lines name headers, not files the program opens.
        code = re.sub(r"(?m)^[ \t]*#[ \t]*include\b[^\n]*", lambda m: " " * len(m.group(0)), code)
        stem = os.path.splitext(os.path.relpath(path, os.path.join(project, "src")))[0].replace(os.sep, "/")
        own = {name for name, home in HELPERS.items() if home == stem}
        starts = [0]
        for line in lines:
            starts.append(starts[-1] + len(line) + 1)
        by_line = {}
        for offset, what in calls_in(code, own):
            number = bisect_right(starts, offset)
            by_line.setdefault(number, []).append(what)
        for number in sorted(by_line):
            out.append((relative, number, normal(lines[number - 1]), sorted(set(by_line[number]))))
    return out


def bisect_right(starts, offset):
    lo, hi = 0, len(starts)
    while lo < hi:
        mid = (lo + hi) // 2
        if starts[mid] <= offset:
            lo = mid + 1
        else:
            hi = mid
    return lo


class ListError(Exception):
    pass


def read_list(path):
    """[(list line number, kind's why, file, line text)] of the list's entries."""
    entries, why, problems = [], None, []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if line.startswith("=="):
                why = line[2:].strip()
                if not why.startswith(KINDS):
                    problems.append(f"{path}:{number}: a why that begins with none of the kinds "
                                    f"({'; '.join(k.strip() for k in KINDS)}): {why}")
                continue
            if why is None:
                problems.append(f"{path}:{number}: a call listed before any '== why' line")
                continue
            file, sep, text = line.partition(": ")
            if not sep or not file.startswith("src/"):
                problems.append(f"{path}:{number}: not '<file>: <line>': {line}")
                continue
            entries.append((number, why, file.strip(), normal(text)))
    if problems:
        raise ListError("\n".join(problems))
    return entries


def check(project, list_path):
    """(problems, calls, entries): every call of the sources against the list's entries."""
    calls = find_calls(project)
    entries = read_list(list_path)
    waiting = {}
    for entry in entries:
        waiting.setdefault((entry[2], entry[3]), []).append(entry)
    problems = []
    for file, number, text, what in calls:
        listed = waiting.get((file, text))
        if listed:
            listed.pop(0)
        else:
            problems.append(f"{file}:{number}: a file-system call ({', '.join(what)}) the list does not "
                            f"name: {text}")
    list_name = os.path.relpath(list_path, project) if os.path.isabs(list_path) else list_path
    for left in waiting.values():
        for number, why, file, text in left:
            problems.append(f"{list_name}:{number}: names a call {file} no longer makes: {text}")
    return problems, calls, entries


def main(argv):
    if len(argv) not in (2, 3) or not os.path.isdir(os.path.join(argv[1], "src")):
        print(__doc__.strip().splitlines()[-2])
        return 2
    project = argv[1]
    list_path = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                           "filesystemcalls.txt")
    try:
        problems, calls, entries = check(project, list_path)
    except ListError as e:
        print(e)
        return 1
    print(f"{len(calls)} file-system call(s) outside the platform layer and the readers; "
          f"{len(entries)} listed")
    for problem in problems:
        print(problem)
    if problems:
        print(f"A call on a user's path goes through the bounded ask (platform/volume/volumeanswers.h) or "
              f"a worker of its mount; a call on the program's own files is listed, with why, in "
              f"{list_path}.")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
