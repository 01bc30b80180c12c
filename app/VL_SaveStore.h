#pragma once
// A keyed file store for texts and JPEG images in subfolders of the app's data folder. The value of
// key K in subfolder S is the file S/N, where N is the decimal hash of K (VL_StringHash): the key
// itself is not stored, so two keys with the same hash share one file. Main thread only.
//
// Value types: std::string (the whole file, UTF-8) and plat::Image (JPEG at quality 75 when saved;
// JPEG or PNG when loaded). Other types do not compile.
//
// Failures are values: Load gives no value for a missing file, an unreadable file or an image that
// cannot be decoded (the last two are logged); LoadAllFilesInSubfolder of a missing folder is an
// empty list. A subfolder name that is not one plain path component is refused and logged.
#include "platform/image/Image.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class VL_SaveStore {
public:
    static constexpr int kJpegQuality = 75;

    template <typename T>
    static constexpr bool isValueType = std::is_same_v<T, std::string> || std::is_same_v<T, plat::Image>;

    // The app's data folder (follows the platform's folder when it is changed by --data-dir or a test).
    static std::string appdatapath();

    static std::string getFolderPath(std::string_view subfolder);
    static std::string getFilePath(std::string_view key, std::string_view subfolder);
    static bool KeyExists(std::string_view key, std::string_view subfolder);
    // A missing file is no error.
    static void Delete(std::string_view key, std::string_view subfolder);
    // Creates the folder and its missing parents; false (logged) when that fails.
    static bool CreateFolderIfNotExists(const std::string& path);

    // Replaces the key's file (a crash leaves the old or the new file, never a mix). False when
    // nothing was written (logged).
    template <typename T>
    static bool Save(std::string_view key, std::string_view subfolder, const T& value) {
        static_assert(isValueType<T>, "the save store keeps texts and images");
        return saveValue(key, subfolder, value);
    }

    // The file at `path`, or the key's file when `path` is empty.
    template <typename T>
    static std::optional<T> Load(std::string_view key, std::string_view subfolder,
                                 const std::string& path = {}) {
        static_assert(isValueType<T>, "the save store keeps texts and images");
        T out;
        if (!loadValue(key, subfolder, path, out)) return std::nullopt;
        return out;
    }

    // Every file directly in the subfolder that loads, in file-name order.
    template <typename T>
    static std::vector<T> LoadAllFilesInSubfolder(std::string_view subfolder) {
        static_assert(isValueType<T>, "the save store keeps texts and images");
        std::vector<T> out;
        for (const std::string& file : filesInSubfolder(subfolder)) {
            T value;
            if (loadValue({}, subfolder, file, value)) out.push_back(std::move(value));
        }
        return out;
    }

private:
    static bool saveValue(std::string_view key, std::string_view subfolder, const std::string& text);
    static bool saveValue(std::string_view key, std::string_view subfolder, const plat::Image& image);
    static bool loadValue(std::string_view key, std::string_view subfolder, const std::string& path,
                          std::string& out);
    static bool loadValue(std::string_view key, std::string_view subfolder, const std::string& path,
                          plat::Image& out);
    static std::vector<std::string> filesInSubfolder(std::string_view subfolder);
};
