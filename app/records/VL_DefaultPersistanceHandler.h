#pragma once
// The generic store of one file per record: "otherdata/<GUID>" in the app's data folder, each file
// written by VL_SerializedFileWriter (replaced atomically). The downloaded-map records live here.
//
// Every operation works on the calling thread and completes before it returns. The store keeps only
// its folder path, so it may be used from any thread; of two writes of one record at once the last
// one wins, whole.
//
// - List: every record file directly in the folder, in name order (temporary files of interrupted
//   writes and subfolders are not records). A file that cannot be read is logged, and the readable
//   records then come with `failed`, so that no caller takes the listing for the whole truth.
// - Create: writes or replaces the record's file: success, or failed (logged) when nothing was written.
// - Read: the record with success; null with failed (logged) for a missing, damaged or foreign file.
// - Update: not supported by this store (no caller needs it): logs a not-implemented error and never
//   completes.
// - Delete: removes the file (a missing file is no error) and completes.
// Identifiers become file names: one that is empty, "." or "..", or holds "/", "\" or NUL is refused
// and logged (Create: failed; Read: null and failed; Delete: nothing removed), and the call completes.
#include "app/records/VL_ObjectPersistanceHandler.h"
#include "app/records/VL_SerializedFileWriter.h"
#include "platform/storage/DataFolder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace records {
// Creates `dataFolder/name` when missing; false (logged) when that fails.
bool createFolder(const std::filesystem::path& dataFolder, std::string_view name);
// The record files directly in `folder`, by name; `complete` turns false (logged) when the folder
// cannot be listed.
std::vector<std::filesystem::path> listRecordFiles(const std::filesystem::path& folder, bool& complete);
// Whether `identifier` may become a file name (refusals are logged).
bool checkRecordIdentifier(std::string_view identifier);
// Removes a record file; a missing file is no error, other failures are logged.
void removeRecordFile(const std::filesystem::path& path);
void logUnreadableRecord(const plat::Error& error);
void logStoreError(std::string_view text);
} // namespace records

template <typename T>
class VL_DefaultPersistanceHandler : public VL_ObjectPersistanceHandler<T> {
public:
    using typename VL_ObjectPersistanceHandler<T>::Record;
    using typename VL_ObjectPersistanceHandler<T>::ListCompletion;
    using typename VL_ObjectPersistanceHandler<T>::StatusCompletion;
    using typename VL_ObjectPersistanceHandler<T>::ReadCompletion;
    using typename VL_ObjectPersistanceHandler<T>::Completion;

    static constexpr std::string_view kFolderName = "otherdata";

    // The app's data folder as it is now.
    VL_DefaultPersistanceHandler() : VL_DefaultPersistanceHandler(plat::dataFolder()) {}
    explicit VL_DefaultPersistanceHandler(const std::filesystem::path& dataFolder)
        : persistantDataPath(dataFolder.string()) {
        createDefaultDirectory();
    }

    // The data folder + "/otherdata/" + identifier (check the identifier before using the path).
    std::string getDataPath(std::string_view identifier) const {
        return persistantDataPath + "/" + std::string(kFolderName) + "/" + std::string(identifier);
    }

    void List(ListCompletion completion) override {
        bool complete = true;
        std::vector<Record> found;
        for (const std::filesystem::path& file :
             records::listRecordFiles(std::filesystem::path(persistantDataPath) / kFolderName, complete)) {
            auto read = VL_SerializedFileWriter<T>::ReadSerializedDataFile(file);
            if (!read) {
                records::logUnreadableRecord(read.error());
                complete = false;
            } else if (!*read) {
                records::logStoreError("The record file \"" + file.string() + "\" holds no record");
                complete = false;
            } else {
                found.push_back(std::move(*read));
            }
        }
        completion(std::move(found),
                   complete ? PersistanceActionStatus::success : PersistanceActionStatus::failed);
    }

    void Create(Record record, StatusCompletion completion) override {
        if (!record) {
            records::logStoreError("Cannot store a record: there is none");
            completion(PersistanceActionStatus::failed);
            return;
        }
        if (!records::checkRecordIdentifier(record->GUID)) {
            completion(PersistanceActionStatus::failed);
            return;
        }
        plat::Status written =
            VL_SerializedFileWriter<T>::WriteSerializedDataFile(getDataPath(record->GUID), record);
        if (!written) {
            records::logStoreError(written.error().message);
            completion(PersistanceActionStatus::failed);
            return;
        }
        completion(PersistanceActionStatus::success);
    }

    void Read(const std::string& identifier, ReadCompletion completion) override {
        if (!records::checkRecordIdentifier(identifier)) {
            completion(nullptr, PersistanceActionStatus::failed);
            return;
        }
        auto read = VL_SerializedFileWriter<T>::ReadSerializedDataFile(getDataPath(identifier));
        if (!read) {
            records::logUnreadableRecord(read.error());
            completion(nullptr, PersistanceActionStatus::failed);
        } else if (!*read) {
            records::logStoreError("The record file \"" + getDataPath(identifier) + "\" holds no record");
            completion(nullptr, PersistanceActionStatus::failed);
        } else {
            completion(std::move(*read), PersistanceActionStatus::success);
        }
    }

    void Update(Record, Completion) override {
        records::logStoreError("VL_DefaultPersistanceHandler.Update is not implemented");
    }

    void Delete(const std::string& identifier, Completion completion) override {
        if (records::checkRecordIdentifier(identifier)) records::removeRecordFile(getDataPath(identifier));
        completion();
    }

    std::string persistantDataPath;

protected:
    void createDefaultDirectory() { createFolderIfNotExists(kFolderName); }
    void createFolderIfNotExists(std::string_view folderName) {
        (void)records::createFolder(persistantDataPath, folderName);
    }
};
