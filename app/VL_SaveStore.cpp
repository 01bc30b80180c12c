#include "app/VL_SaveStore.h"

#include "app/VL_StringHash.h"
#include "platform/core/Log.h"
#include "platform/image/ImageCodec.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/SafeFileName.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Stored values are small (pictures, documents); a larger file is not one of ours.
constexpr std::size_t kMaxValueBytes = std::size_t(256) << 20;

bool subfolderOk(std::string_view subfolder) {
    return plat::checkFileName(subfolder, "save-store subfolder");
}

// The key's file, or `path` when given; empty when the subfolder is refused.
std::string fileFor(std::string_view key, std::string_view subfolder, const std::string& path) {
    if (!path.empty()) return path;
    if (!subfolderOk(subfolder)) return {};
    return VL_SaveStore::getFilePath(key, subfolder);
}

} // namespace

std::string VL_SaveStore::appdatapath() {
    // Read once, and again only when the platform's folder changes.
    static std::uint64_t generation = ~std::uint64_t{0};
    static std::string path;
    if (generation != plat::dataFolderGeneration()) {
        generation = plat::dataFolderGeneration();
        path = plat::dataFolder().string();
    }
    return path;
}

std::string VL_SaveStore::getFolderPath(std::string_view subfolder) {
    return appdatapath() + "/" + std::string(subfolder);
}

std::string VL_SaveStore::getFilePath(std::string_view key, std::string_view subfolder) {
    return getFolderPath(subfolder) + "/" + VL_StringHash::fileName(key);
}

bool VL_SaveStore::KeyExists(std::string_view key, std::string_view subfolder) {
    if (!subfolderOk(subfolder)) return false;
    std::error_code ec;
    return fs::is_regular_file(getFilePath(key, subfolder), ec);
}

void VL_SaveStore::Delete(std::string_view key, std::string_view subfolder) {
    if (!subfolderOk(subfolder)) return;
    std::error_code ec;
    fs::remove(getFilePath(key, subfolder), ec);
    if (ec) plat::logErrorF("Save store: cannot delete {}: {}", getFilePath(key, subfolder), ec.message());
}

bool VL_SaveStore::CreateFolderIfNotExists(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    if (ec) {
        plat::logErrorF("Save store: cannot create the folder {}: {}", path, ec.message());
        return false;
    }
    return true;
}

bool VL_SaveStore::saveValue(std::string_view key, std::string_view subfolder, const std::string& text) {
    if (!subfolderOk(subfolder) || !CreateFolderIfNotExists(getFolderPath(subfolder))) return false;
    if (plat::Status written = plat::writeFileAtomic(getFilePath(key, subfolder), std::string_view(text));
        !written) {
        plat::logErrorF("Save store: {}", written.error().message);
        return false;
    }
    return true;
}

bool VL_SaveStore::saveValue(std::string_view key, std::string_view subfolder, const plat::Image& image) {
    if (!subfolderOk(subfolder)) return false;
    auto jpeg = plat::encodeJpeg(image, kJpegQuality);
    if (!jpeg) {
        plat::logErrorF("Save store: cannot encode the image for {}: {}", getFilePath(key, subfolder),
                        jpeg.error().message);
        return false;
    }
    if (!CreateFolderIfNotExists(getFolderPath(subfolder))) return false;
    if (plat::Status written = plat::writeFileAtomic(getFilePath(key, subfolder), *jpeg); !written) {
        plat::logErrorF("Save store: {}", written.error().message);
        return false;
    }
    return true;
}

bool VL_SaveStore::loadValue(std::string_view key, std::string_view subfolder, const std::string& path,
                             std::string& out) {
    const std::string file = fileFor(key, subfolder, path);
    if (file.empty()) return false;
    auto read = plat::readTextFile(file, kMaxValueBytes);
    if (!read && read.error().kind == plat::ErrorKind::NotFound) return false;
    if (!read) {
        plat::logErrorF("Save store: {}", read.error().message);
        return false;
    }
    out = std::move(read).value();
    return true;
}

bool VL_SaveStore::loadValue(std::string_view key, std::string_view subfolder, const std::string& path,
                             plat::Image& out) {
    const std::string file = fileFor(key, subfolder, path);
    if (file.empty()) return false;
    auto read = plat::readFile(file, kMaxValueBytes);
    if (!read && read.error().kind == plat::ErrorKind::NotFound) return false;
    if (!read) {
        plat::logErrorF("Save store: {}", read.error().message);
        return false;
    }
    const auto type = plat::sniffImageType(*read);
    if (type != plat::ImageFileType::Jpeg && type != plat::ImageFileType::Png) {
        plat::logErrorF("Save store: {} holds neither a JPEG nor a PNG image", file);
        return false;
    }
    plat::DecodeOptions options;
    options.source = file;
    auto decoded = plat::decodeImage(*read, options);
    if (!decoded) {
        plat::logErrorF("Save store: {}", decoded.error().message);
        return false;
    }
    out = std::move(decoded).value();
    return true;
}

std::vector<std::string> VL_SaveStore::filesInSubfolder(std::string_view subfolder) {
    std::vector<std::string> files;
    if (!subfolderOk(subfolder)) return files;
    std::error_code ec;
    fs::directory_iterator it(getFolderPath(subfolder), ec);
    if (ec) return files; // a folder that does not exist holds nothing
    for (const auto& entry : it) {
        std::error_code typeEc;
        if (!entry.is_regular_file(typeEc)) continue;
        if (plat::isAtomicWriteTempName(entry.path().filename().string())) continue;
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}
