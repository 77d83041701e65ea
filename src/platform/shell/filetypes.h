// Names of file types, as a file manager shows them ("MP3 audio").
#pragma once

#include <QString>

namespace shell {

// The type name for files with this extension (without the dot), from the
// shared MIME database; looked up by name only, no file is touched. For an
// extension the database does not know: the extension in capitals and
// " File", as the Windows shell says ("XYZ File"); "" for an empty extension.
QString FileTypeName(const QString& extension);

} // namespace shell
