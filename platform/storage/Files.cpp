#include "platform/storage/Files.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

constexpr std::string_view kTempMarker = ".vtmp-";
constexpr std::size_t kTempRandomChars = 6;

std::atomic<bool> gCrashNextWrite{false};

std::string errnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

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
        fd = -1;
        return r == 0 ? 0 : errno;
    }
};

std::string randomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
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

bool isAtomicWriteTempName(std::string_view name) {
    if (name.size() < 1 + kTempMarker.size() + kTempRandomChars || name.front() != '.') return false;
    return name.substr(name.size() - kTempRandomChars - kTempMarker.size(), kTempMarker.size()) ==
           kTempMarker;
}

FileError writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                          unsigned mode) {
    const std::string fileName = path.filename().string();
    if (fileName.empty() || fileName == "." || fileName == "..")
        return fmt::format("Cannot write \"{}\": not a file path", path.string());
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fmt::format("Cannot create the folder \"{}\": {}", dir.string(), ec.message());

    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = dir / ("." + fileName + std::string(kTempMarker) + randomSuffix());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0)
        return fmt::format("Cannot create a temporary file next to \"{}\": {}", path.string(),
                           errnoText(errno));
    Fd file(fd);

    if (gCrashNextWrite.exchange(false)) {
        (void)writeAll(fd, bytes.data(), bytes.size() / 2);
        return fmt::format("Writing \"{}\" stopped (simulated crash)", path.string());
    }

    auto fail = [&](std::string_view what, int err) -> FileError {
        if (file.fd >= 0) file.closeNow();
        ::unlink(temp.c_str());
        return fmt::format("Cannot write \"{}\": {} failed: {}", path.string(), what, errnoText(err));
    };
    if (int err = writeAll(fd, bytes.data(), bytes.size())) return fail("write", err);
    if (::fsync(fd) != 0) return fail("flush", errno);
    if (int err = file.closeNow()) return fail("close", err);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename", errno);
    syncFolder(dir);
    return std::nullopt;
}

FileError writeFileAtomic(const std::filesystem::path& path, std::string_view text, unsigned mode) {
    return writeFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                           mode);
}

namespace {
template <typename Buffer>
ReadResult<Buffer> readInto(const std::filesystem::path& path, std::size_t maxBytes) {
    ReadResult<Buffer> r;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        r.status = (err == ENOENT || err == ENOTDIR) ? ReadStatus::NotFound : ReadStatus::Failed;
        r.error = fmt::format("Cannot read \"{}\": {}", path.string(), errnoText(err));
        return r;
    }
    Fd file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = fmt::format("Cannot read \"{}\": {}", path.string(), errnoText(errno));
        return r;
    }
    if (S_ISDIR(st.st_mode)) {
        r.error = fmt::format("Cannot read \"{}\": it is a folder", path.string());
        return r;
    }
    auto tooLarge = [&] {
        r.data.clear();
        r.error = fmt::format("Cannot read \"{}\": larger than {} bytes", path.string(), maxBytes);
        return r;
    };
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes) return tooLarge();
    r.data.reserve(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0));
    char chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.data.clear();
            r.error = fmt::format("Cannot read \"{}\": {}", path.string(), errnoText(errno));
            return r;
        }
        if (n == 0) break;
        if (r.data.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge(); // grew meanwhile
        r.data.insert(r.data.end(), chunk, chunk + n);
    }
    r.status = ReadStatus::Ok;
    return r;
}
} // namespace

ReadResult<Bytes> readFile(const std::filesystem::path& path, std::size_t maxBytes) {
    return readInto<Bytes>(path, maxBytes);
}

ReadResult<std::string> readTextFile(const std::filesystem::path& path, std::size_t maxBytes) {
    return readInto<std::string>(path, maxBytes);
}

namespace testhooks {
void crashNextAtomicWrite() {
    gCrashNextWrite = true;
}
} // namespace testhooks

} // namespace plat
