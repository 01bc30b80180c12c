#pragma once
// Writes one object (a record with the records it refers to, or a list of records) to one file and
// reads it back as an equal, independent copy. VL_StoredForm<T> says what a type stores,
// RecordStream how it becomes bytes. The file starts with "VLSF", a format version and the stored
// type's name ("VL_DownloadedMap", "List<VL_Location>"), so reading it as another type is detected.
// A stored "no object" reads back as null.
//
// Files are replaced atomically: the bytes go to a temporary file in the same folder, are flushed
// and renamed over the old file, so a crash or a kill leaves the old or the new version, whole. A
// folder that does not exist is an error (it is not created), as is a full disk; the old file then
// stays as it was.
//
// Errors: ErrorKind::NotFound for a missing file, BadFormat for damaged or cut data, WrongType for a
// file of another stored type, Failed for other input/output errors; the message names the file.
// Nothing here throws. Any thread (no shared state; of two writers of one path at once the last
// rename wins, and the file is whole).
#include "app/records/RecordStream.h"
#include "platform/core/Result.h"
#include "platform/storage/Files.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace records {

template <typename T>
std::string storedTypeName() {
    if constexpr (IsVector<T>::value) {
        using Element = typename T::value_type;
        static_assert(IsSharedPtr<Element>::value, "stored lists hold records");
        return "List<" + storedTypeName<typename Element::element_type>() + ">";
    } else {
        return std::string(VL_StoredForm<T>::typeName);
    }
}

plat::Error damagedError(std::string_view source, std::string_view why);
plat::Error wrongTypeError(std::string_view source, std::string_view expected, std::string_view found);
plat::Error unwritableError(std::string_view source, std::string_view why);
// The folder must exist; the bytes replace the file atomically.
plat::Status writeRecordFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
plat::Result<plat::Bytes> readRecordFile(const std::filesystem::path& path);

} // namespace records

template <typename T>
class VL_SerializedFileWriter {
public:
    VL_SerializedFileWriter() = delete;

    // Null stores "no object".
    static plat::Status WriteSerializedDataFile(const std::filesystem::path& path, const T* object) {
        auto bytes = ToBytes(object, path.string());
        if (!bytes) return bytes.failure();
        return records::writeRecordFile(path, *bytes);
    }
    static plat::Status WriteSerializedDataFile(const std::filesystem::path& path,
                                                const std::shared_ptr<T>& object) {
        return WriteSerializedDataFile(path, object.get());
    }
    static plat::Status WriteSerializedDataFile(const std::filesystem::path& path, const T& object) {
        return WriteSerializedDataFile(path, &object);
    }

    // The stored object; null when "no object" was stored.
    static plat::Result<std::shared_ptr<T>> ReadSerializedDataFile(const std::filesystem::path& path) {
        auto bytes = records::readRecordFile(path);
        if (!bytes) return bytes.failure();
        return FromBytes(*bytes, path.string());
    }

    // The file's bytes; fails only for a graph nested too deeply (or a cycle) or a list too long.
    static plat::Result<plat::Bytes> ToBytes(const T* object, std::string_view source = {}) {
        records::RecordWriter w;
        w.header(records::storedTypeName<T>());
        w.object(object);
        if (!w.ok()) return records::unwritableError(source, w.error());
        return std::move(w.bytes());
    }

    // Reads the bytes of a file; `source` names it in errors. Allocates no more than the bytes
    // could hold, whatever counts they claim.
    static plat::Result<std::shared_ptr<T>> FromBytes(std::span<const std::uint8_t> bytes,
                                                      std::string_view source) {
        records::RecordReader r(bytes);
        const std::string type = r.header();
        if (!r.ok()) return records::damagedError(source, r.error());
        const std::string expected = records::storedTypeName<T>();
        if (type != expected) return records::wrongTypeError(source, expected, type);
        std::shared_ptr<T> object = r.template object<T>();
        if (r.ok() && r.remaining() != 0) r.damaged("bytes follow the stored object");
        if (!r.ok()) return records::damagedError(source, r.error());
        return object;
    }
};
