#pragma once
// Identifiers that become file or folder names (record ids, server ids, subfolder names) come from
// outside the program: a "/", ".." or NUL in one would leave the data folder. Every place where an
// identifier becomes one path component checks it here first.
#include <string_view>

namespace plat {

// Whether `name` is usable as exactly one path component: not empty, not "." or "..", and free of
// '/', '\\' and NUL.
bool isSafeFileName(std::string_view name);

// As isSafeFileName; a refused name is logged as an error naming `what` (e.g. "track id").
bool checkFileName(std::string_view name, std::string_view what);

} // namespace plat
