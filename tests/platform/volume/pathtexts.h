// What the tests of the bounded ask write, wait and tell of paths.
#pragma once

#include "volumeanswers.h"

#include <optional>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace pathtexts {

// A wait no busy machine outlasts for a mount that answers.
constexpr int kAnswers = 60000;

inline bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What an answer says: "does not answer", or "there link file " and where it leads; `withSize`
// puts the size in bytes before the path.
inline std::string text(const std::optional<volume::PathState>& s, bool withSize = false) {
    if (!s) return "does not answer";
    return (s->Exists ? std::string("there ") : std::string("not there ")) + (s->IsLink ? "link " : "") +
           (s->IsFolder ? "folder " : "") + (s->IsFile ? "file " : "") +
           (withSize ? std::to_string(s->Size) + " " : std::string()) + s->Target.toStdString();
}

} // namespace pathtexts
