// The user's well-known folders.
#pragma once

#include <QString>

namespace shell {

enum class SpecialFolder { Home, Desktop, Documents, Music, Pictures, Downloads, Temp };

// The folder's path without a trailing slash, or "" when the desktop has none.
QString SpecialFolderPath(SpecialFolder folder);

} // namespace shell
