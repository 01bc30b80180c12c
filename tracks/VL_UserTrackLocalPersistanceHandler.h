#pragma once
// The tracks on the device: two files per track in the app's data folder, "trackMetadata/<GUID>"
// (the record without its points) and "trackData/<GUID>" (the point list), both written by
// VL_SerializedFileWriter. Every operation runs as a background job; its completion comes once, on
// the main thread, in a later frame.
//
// - Create / Update: writes the points file, then the metadata file, each replaced through a
//   temporary file and a rename, so a listed track always has its points. Create (and
//   UpdateWithStatus) answer success, or failed when a file could not be written (or the job did not run).
// - List: every track file directly in "trackMetadata/" (no subfolders, no temporary files) read
//   without points, in name order. A file that cannot be read is logged and skipped: the others
//   come with success. Only a folder that cannot be listed answers failed.
// - Read: the metadata, then the points. A missing or damaged metadata file gives no track and
//   failed; a missing or damaged points file gives the track without points and failed (logged), so
//   that nobody copies a track that lost its points over a good one.
// - Delete: removes the metadata file, then the points file (missing files are no error), then
//   completes once.
// GUIDs become file names: one that is not safe (VL_UserTrack::isSafeGUID) is refused and logged
// (Create: failed; Read: no track, failed; Update and Delete: nothing written or removed).
//
// The record and its points are read or written on a worker: nobody may change them until the
// operation has completed. Main thread only (the store keeps only the folder path).
#include "app/records/VL_ObjectPersistanceHandler.h"
#include "tracks/VL_UserTrack.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class VL_UserTrackLocalPersistanceHandler : public VL_ObjectPersistanceHandler<VL_UserTrack> {
public:
    static constexpr std::string_view kMetadataFolder = "trackMetadata";
    static constexpr std::string_view kPointsFolder = "trackData";

    // The app's data folder as it is now; creates the two folders when missing.
    VL_UserTrackLocalPersistanceHandler();
    explicit VL_UserTrackLocalPersistanceHandler(const std::filesystem::path& dataFolder);

    std::filesystem::path getMetadataPath(std::string_view guid) const;
    std::filesystem::path getTrackDataPath(std::string_view guid) const;

    void List(ListCompletion completion) override;
    void Create(Record record, StatusCompletion completion) override;
    void Read(const std::string& identifier, ReadCompletion completion) override;
    void Update(Record record, Completion completion) override;
    void Delete(const std::string& identifier, Completion completion) override;
    // Update that says how it went: success once both files are written, failed otherwise (as
    // Create). Update itself is this without the status.
    void UpdateWithStatus(Record record, StatusCompletion completion);

    // The files' bytes, for tests and the fuzzer: the metadata form of a record and its reader.
    static plat::Result<std::vector<std::uint8_t>> metadataBytes(const VL_UserTrack& track);
    static plat::Result<std::shared_ptr<VL_UserTrack>> readMetadata(std::span<const std::uint8_t> bytes,
                                                                    std::string_view source);
    static plat::Result<std::shared_ptr<VL_LocationList>> readPoints(std::span<const std::uint8_t> bytes,
                                                                     std::string_view source);

    std::string persistantDataPath;

private:
    plat::Status writeTrack(const VL_UserTrack& track) const;
};
