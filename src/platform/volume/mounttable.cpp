#include "mounttable.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <QFile>
#include <unistd.h>

namespace volume {

namespace {

// The kernel writes a space, tab, newline and backslash of a name as "\ooo".
QByteArray unescaped(QByteArrayView field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out.append(char(((a - '0') << 6) | ((b - '0') << 3) | (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

} // namespace

QVector<MountEntry> ParseMountInfo(QByteArrayView text) {
    QVector<MountEntry> out;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        // id parent major:minor root mount-point options [optional...] - type source super-options
        QVector<QByteArrayView> fields;
        qsizetype at = 0;
        while (at < line.size()) {
            while (at < line.size() && line[at] == ' ')
                ++at;
            qsizetype stop = at;
            while (stop < line.size() && line[stop] != ' ')
                ++stop;
            if (stop > at) fields.push_back(line.sliced(at, stop - at));
            at = stop;
        }
        qsizetype dash = -1;
        for (qsizetype i = 6; i < fields.size(); ++i)
            if (fields[i] == "-") {
                dash = i;
                break;
            }
        if (dash < 0 || dash + 2 >= fields.size()) continue;
        const QByteArray point = unescaped(fields[4]);
        if (!point.startsWith('/')) continue;
        QString mountPoint = QFile::decodeName(point);
        while (mountPoint.size() > 1 && mountPoint.endsWith(QLatin1Char('/')))
            mountPoint.chop(1);
        out.push_back({mountPoint, unescaped(fields[dash + 2]), unescaped(fields[dash + 1])});
    }
    return out;
}

QVector<MountEntry> ReadMountTable() {
    // Read again only when the kernel says the table changed (poll on the open file tells a mount
    // or an unmount since the last poll): a run of asks, one a track, reads it once.
    static std::mutex* m = new std::mutex;
    static int fd = -1;
    static QVector<MountEntry>* table = new QVector<MountEntry>;
    std::lock_guard<std::mutex> hold(*m);
    if (fd < 0) {
        fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return {};
    } else {
        pollfd changed{fd, POLLPRI, 0};
        if (::poll(&changed, 1, 0) == 0 || !(changed.revents & (POLLPRI | POLLERR))) return *table;
    }
    QByteArray text;
    char chunk[16384];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            fd = -1;
            return {};
        }
        text.append(chunk, n);
    }
    *table = ParseMountInfo(text);
    return *table;
}

} // namespace volume
