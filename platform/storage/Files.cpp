/*
 * Replaces files so that a reader finds either the old content or the whole new one, and reads
 * regular files up to a size limit. A write goes to a hidden temporary file in the target's
 * folder, is flushed and closed, and is then renamed over the target. A crash before the rename
 * leaves the temporary file behind, under a name that removeInterruptedWrites() recognises. The
 * two readers and checkRegularFile() share openRegular(), which refuses unsuitable files before a
 * byte is read.
 */
#include "platform/storage/Files.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <memory>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

// The writer and isAtomicWriteTempName() both build on this marker and the length below; after a
// change to either, temporary files left under the old scheme are no longer recognised.
constexpr std::string_view kTempMarker = ".vtmp-";
constexpr std::size_t kTempRandomChars = 6;

std::atomic<bool> gCrashNextWrite{false};

std::string errnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Owns a descriptor and closes it on early returns. A value of -1 means there is nothing left to
// close.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Closes now and reports the close error (data may only fail to reach the disk here).
    int closeNow() {
        int r = ::close(fd);
        // Cleared even when the close failed: on Linux the number is free again by then, and a
        // second close could hit a file another thread has just opened.
        fd = -1;
        return r == 0 ? 0 : errno;
    }
};

std::string randomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator per thread needs no lock. The process id in the seed helps to keep two
    // processes from drawing the same names.
    thread_local std::mt19937_64 rng{std::random_device{}() ^ (std::uint64_t(::getpid()) << 32)};
    std::string s;
    for (std::size_t i = 0; i < kTempRandomChars; ++i)
        s += kChars[rng() % (sizeof(kChars) - 1)];
    return s;
}

// Writes everything, retrying short writes and interruptions; 0 or the errno.
int writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // If 60 of 100 bytes were taken, the next round starts at byte 60 with 40 to go.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Makes the rename itself durable. Some file systems cannot sync folders; that is not an error.
void syncFolder(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

// For the target "a.txt" such a name is ".a.txt.vtmp-Ab3xY9". The shortest possible one has 14
// characters: the dot, one letter of the target, 6 of marker and 6 random.
bool isAtomicWriteTempName(std::string_view name) {
    // "." + target name + marker + random letters and digits.
    if (name.size() < 2 + kTempMarker.size() + kTempRandomChars || name.front() != '.') return false;
    const std::string_view random = name.substr(name.size() - kTempRandomChars);
    for (char c : random)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return name.substr(name.size() - kTempRandomChars - kTempMarker.size(), kTempMarker.size()) ==
           kTempMarker;
}

std::size_t removeInterruptedWrites(const std::filesystem::path& folder,
                                    std::span<const std::string_view> skip) {
    namespace fs = std::filesystem;
    std::size_t removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    // An error of the walk itself ends it early; the files removed until then stay removed and
    // counted.
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        // Looks at the entry itself, not at what a link points to, so a symbolic link is left
        // alone even if its name fits.
        const fs::file_status st = it->symlink_status(typeEc);
        if (typeEc) continue;
        if (fs::is_directory(st)) {
            // Depth 0 is directly below `folder`: a folder of the same name further down is still
            // walked.
            if (it.depth() == 0 && std::find(skip.begin(), skip.end(), name) != skip.end())
                it.disable_recursion_pending();
            continue;
        }
        if (!fs::is_regular_file(st) || !isAtomicWriteTempName(name)) continue;
        std::error_code rmEc;
        if (fs::remove(it->path(), rmEc)) ++removed;
    }
    return removed;
}

// `mode`, less the process's umask, is given to the temporary file at its creation. The rename
// carries it to the target, so the permissions of a file already there are not kept.
Status writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       unsigned mode) {
    const std::string fileName = path.filename().string();
    if (fileName.empty() || fileName == "." || fileName == "..")
        return plat::fail(fmt::format("Cannot write \"{}\": not a file path", path.string()), path.string());
    std::filesystem::path dir = path.parent_path();
    // A bare "a.txt" has no parent path; "." keeps the temporary file in the same folder as the
    // target.
    if (dir.empty()) dir = ".";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return plat::fail(fmt::format("Cannot create the folder \"{}\": {}", dir.string(), ec.message()),
                          path.string());

    std::filesystem::path temp;
    int fd = -1;
    // O_EXCL refuses a name that exists, so another writer's temporary file is never opened. A
    // clash or an interruption is tried again, up to 16 times in all; another error ends the loop
    // at once, with errno kept for the message.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = dir / ("." + fileName + std::string(kTempMarker) + randomSuffix());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0)
        return plat::fail(
            fmt::format("Cannot create a temporary file next to \"{}\": {}", path.string(), errnoText(errno)),
            path.string());
    Fd file(fd);

    // The exchange clears the flag, so just one write is hit. Half of the bytes stay in the
    // temporary file and the target is untouched, as after a real crash.
    if (gCrashNextWrite.exchange(false)) {
        (void)writeAll(fd, bytes.data(), bytes.size() / 2);
        return plat::fail(fmt::format("Writing \"{}\" stopped (simulated crash)", path.string()),
                          path.string());
    }

    // `err` comes in by value because the close and the unlink may overwrite errno. The close is
    // skipped when closeNow() has already run.
    auto fail = [&](std::string_view what, int err) -> Status {
        if (file.fd >= 0) file.closeNow();
        ::unlink(temp.c_str());
        return plat::fail(
            fmt::format("Cannot write \"{}\": {} failed: {}", path.string(), what, errnoText(err)),
            path.string());
    };
    if (int err = writeAll(fd, bytes.data(), bytes.size())) return fail("write", err);
    // The flush must come before the rename; otherwise a power cut could leave the target's name
    // on a file whose data never reached the disk.
    if (::fsync(fd) != 0) return fail("flush", errno);
    if (int err = file.closeNow()) return fail("close", err);
    // Both names lie in one folder, so the rename swaps the target in one step. A failure of the
    // folder sync after it is not reported, as the new content is already in place.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename", errno);
    syncFolder(dir);
    return {};
}

Status writeFileAtomic(const std::filesystem::path& path, std::string_view text, unsigned mode) {
    return writeFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                           mode);
}

namespace {
const char* kindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// Opens a regular file for reading. Opening does not block (a FIFO without writer would wait for
// ever otherwise); anything but a regular file, or one above `maxBytes`, is refused before a read.
struct OpenFile {
    int fd = -1;
    std::uint64_t size = 0;
};

Error readError(const std::filesystem::path& path, std::string_view why, ErrorKind kind = ErrorKind::Failed) {
    return plat::fail(fmt::format("Cannot read \"{}\": {}", path.string(), why), path.string(), kind);
}

Result<OpenFile> openRegular(const std::filesystem::path& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Saved first, since making the message may change errno and the kind depends on it too. A
        // path leading through a file, such as "a.txt/b", counts as not found.
        int err = errno;
        return readError(path, errnoText(err),
                         (err == ENOENT || err == ENOTDIR) ? ErrorKind::NotFound : ErrorKind::Failed);
    }
    Fd file(fd);
    struct stat st {};
    // The checks use the open descriptor and not the path, so they hold for the very file that is
    // read later, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return readError(path, errnoText(errno));
    if (!S_ISREG(st.st_mode)) return readError(path, kindOfFile(st.st_mode));
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return readError(path, fmt::format("larger than {} bytes", maxBytes));
    // Regular files ignore the flag, but reads should not depend on that.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Gives up ownership: from here on the receiver of the OpenFile must close the descriptor.
    file.fd = -1;
    return OpenFile{fd, static_cast<std::uint64_t>(st.st_size > 0 ? st.st_size : 0)};
}

template <typename Buffer>
Result<Buffer> readInto(const std::filesystem::path& path, std::size_t maxBytes) {
    Result<OpenFile> opened = openRegular(path, maxBytes);
    if (!opened) return std::move(opened).failure();
    const int fd = opened->fd;
    Fd file(fd);
    Buffer data;
    // The size is only a hint for the allocation. Files under /proc report 0 and are still read to
    // their end.
    data.reserve(static_cast<std::size_t>(opened->size));
    char chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return readError(path, errnoText(errno));
        }
        if (n == 0) break;
        // With a limit of 100, 80 bytes held and 30 more read make 110, and the read fails.
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) // grew meanwhile
            return readError(path, fmt::format("larger than {} bytes", maxBytes));
        data.insert(data.end(), chunk, chunk + n);
    }
    return data;
}
} // namespace

Result<Bytes> readFile(const std::filesystem::path& path, std::size_t maxBytes) {
    return readInto<Bytes>(path, maxBytes);
}

Result<std::string> readTextFile(const std::filesystem::path& path, std::size_t maxBytes) {
    return readInto<std::string>(path, maxBytes);
}

// Success tells that the file could be opened, is regular and was within the limit at that moment;
// its content is not read.
Status checkRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    Result<OpenFile> opened = openRegular(path, maxBytes);
    if (!opened) return std::move(opened).failure();
    ::close(opened->fd);
    return {};
}

namespace testhooks {
// The flag stays set until a write has its temporary file open; one that fails earlier does not
// use it up.
void crashNextAtomicWrite() {
    gCrashNextWrite = true;
}
} // namespace testhooks

} // namespace plat
