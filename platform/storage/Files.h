#pragma once
// Whole-file reads and crash-safe replacement of files. Nothing here throws; failures come back as
// error values whose text names the file (and whose source is the path). Safe from any thread (two writers of
// the same path: the last rename wins, and the file is always one of the complete versions).
#include "platform/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

using Bytes = std::vector<std::uint8_t>;

// Replaces `path` with `bytes`: the data goes to a temporary file in the same folder, is flushed to
// disk and then renamed over the target, so the target is always either the old or the new complete
// file, even after a crash or power loss. Missing parent folders are created. `mode` is the
// permission of a newly created file before the umask (0600 for private files).
Status writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       unsigned mode = 0666);
Status writeFileAtomic(const std::filesystem::path& path, std::string_view text, unsigned mode = 0666);

// Whether a file name is one of the temporary files above (left behind only by a crash); folder
// listings skip these.
bool isAtomicWriteTempName(std::string_view fileName);

// Removes the temporary files that writes cut short by a crash or a kill left in `folder` and its
// subfolders (not following links, and not descending into the subfolders named in `skip`). Only
// names of isAtomicWriteTempName are touched. Call at start-up, before anything writes there: a
// write running at the same time in another process would fail (its target stays intact). Returns
// how many files were removed.
std::size_t removeInterruptedWrites(const std::filesystem::path& folder,
                                    std::span<const std::string_view> skip = {});

// Files larger than this are refused unless the caller allows more.
inline constexpr std::size_t kDefaultMaxReadBytes = std::size_t(1) << 30;
// The cap of small settings files (stored preferences, host settings, trusted certificates): a
// bigger one is damage or a trap, not settings.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t(16) << 20;

// The whole file. Only regular files are read: the file is opened without blocking and checked
// before the first read, so a FIFO, a device or a socket in its place is Failed at once instead of
// hanging or streaming for ever. A missing file fails with ErrorKind::NotFound; a directory, another
// kind of file, an I/O error or a file longer than `maxBytes` with ErrorKind::Failed.
Result<Bytes> readFile(const std::filesystem::path& path, std::size_t maxBytes = kDefaultMaxReadBytes);
Result<std::string> readTextFile(const std::filesystem::path& path,
                                 std::size_t maxBytes = kDefaultMaxReadBytes);

// Whether `path` can be handed to a library that opens it itself (a trusted-certificate bundle):
// fails unless it is a regular file of at most `maxBytes`, checked as readFile does.
Status checkRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

namespace testhooks {
// Makes the next writeFileAtomic in this process stop after writing half of its temporary file
// and fail without cleaning up, the state a crash at that point leaves behind.
void crashNextAtomicWrite();
} // namespace testhooks

} // namespace plat
