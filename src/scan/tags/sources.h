// The shared byte sources under the names the tag readers have always used
// for them, so a reader takes a tags::ByteSource and a test hands it a
// tags::MemorySource.
#pragma once

#include "bytesource.h"
#include "filesource.h"
#include "memorysource.h"

namespace tags {

using io::ByteSource;
using io::FileSource;
using io::MemorySource;

} // namespace tags
