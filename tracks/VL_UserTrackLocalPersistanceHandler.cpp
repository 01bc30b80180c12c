#include "tracks/VL_UserTrackLocalPersistanceHandler.h"

#include "app/records/VL_DefaultPersistanceHandler.h"
#include "app/records/VL_SerializedFileWriter.h"
#include "engine/jobs/BackgroundJob.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "tracks/VL_UserTrackStoredForm.h"

#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

using MetadataFile = VL_SerializedFileWriter<VL_UserTrack>;
using PointsFile = VL_SerializedFileWriter<VL_LocationList>;

bool checkGUID(std::string_view guid, std::string_view operation) {
    if (VL_UserTrack::isSafeGUID(guid)) return true;
    plat::logErrorF("Track {} refused: the GUID \"{}\" cannot name a file", operation,
                    std::string(guid.substr(0, 160)));
    return false;
}

// Runs `work` on the pool and `done(ok)` on the main thread; ok is false when the work threw or
// never ran.
void runJob(std::function<void()> work, std::function<void(bool workRan)> done) {
    auto job = std::make_shared<SimpleBackgroundJob>();
    job->jobAction = std::move(work);
    std::weak_ptr<SimpleBackgroundJob> weak = job;
    job->callbackAction = [weak, done = std::move(done)] {
        auto self = weak.lock();
        done(self && !self->workFailed());
    };
    job->executeAsync();
}

} // namespace

VL_UserTrackLocalPersistanceHandler::VL_UserTrackLocalPersistanceHandler()
    : VL_UserTrackLocalPersistanceHandler(plat::dataFolder()) {}

VL_UserTrackLocalPersistanceHandler::VL_UserTrackLocalPersistanceHandler(const fs::path& dataFolder)
    : persistantDataPath(dataFolder.string()) {
    records::createFolder(dataFolder, kMetadataFolder);
    records::createFolder(dataFolder, kPointsFolder);
}

fs::path VL_UserTrackLocalPersistanceHandler::getMetadataPath(std::string_view guid) const {
    return fs::path(persistantDataPath) / kMetadataFolder / std::string(guid);
}

fs::path VL_UserTrackLocalPersistanceHandler::getTrackDataPath(std::string_view guid) const {
    return fs::path(persistantDataPath) / kPointsFolder / std::string(guid);
}

plat::Result<std::vector<std::uint8_t>>
VL_UserTrackLocalPersistanceHandler::metadataBytes(const VL_UserTrack& track) {
    return MetadataFile::ToBytes(&track);
}

plat::Result<std::shared_ptr<VL_UserTrack>>
VL_UserTrackLocalPersistanceHandler::readMetadata(std::span<const std::uint8_t> bytes,
                                                  std::string_view source) {
    auto read = MetadataFile::FromBytes(bytes, source);
    if (!read) return read.failure();
    if (!*read)
        return plat::fail("The track file \"" + std::string(source) + "\" holds no track",
                          std::string(source));
    return read;
}

plat::Result<std::shared_ptr<VL_LocationList>>
VL_UserTrackLocalPersistanceHandler::readPoints(std::span<const std::uint8_t> bytes,
                                                std::string_view source) {
    return PointsFile::FromBytes(bytes, source);
}

plat::Status VL_UserTrackLocalPersistanceHandler::writeTrack(const VL_UserTrack& track) const {
    // Points first: a metadata file that List can see always has its points beside it.
    if (auto s = PointsFile::WriteSerializedDataFile(getTrackDataPath(track.GUID), track.TrackPoints.get());
        !s)
        return s;
    return MetadataFile::WriteSerializedDataFile(getMetadataPath(track.GUID), track);
}

void VL_UserTrackLocalPersistanceHandler::List(ListCompletion completion) {
    struct Out {
        std::vector<Record> tracks;
        bool complete = true;
    };
    auto out = std::make_shared<Out>();
    const fs::path folder = fs::path(persistantDataPath) / kMetadataFolder;
    runJob(
        [out, folder] {
            for (const fs::path& file : records::listRecordFiles(folder, out->complete)) {
                auto read = MetadataFile::ReadSerializedDataFile(file);
                if (!read) {
                    records::logUnreadableRecord(read.error());
                    continue;
                }
                if (!*read) {
                    plat::logErrorF("The track file \"{}\" holds no track", file.string());
                    continue;
                }
                out->tracks.push_back(std::move(*read));
            }
        },
        [out, completion = std::move(completion)](bool ran) {
            const bool ok = ran && out->complete;
            completion(ok ? std::move(out->tracks) : std::vector<Record>{},
                       ok ? PersistanceActionStatus::success : PersistanceActionStatus::failed);
        });
}

void VL_UserTrackLocalPersistanceHandler::Create(Record record, StatusCompletion completion) {
    if (!record) {
        plat::logError("Track create refused: there is no track");
        completion(PersistanceActionStatus::failed);
        return;
    }
    if (!checkGUID(record->GUID, "create")) {
        completion(PersistanceActionStatus::failed);
        return;
    }
    auto written = std::make_shared<bool>(false);
    runJob(
        [this_ = *this, record, written] {
            plat::Status s = this_.writeTrack(*record);
            if (!s) plat::logError(s.error().message);
            *written = s.ok();
        },
        [written, completion = std::move(completion)](bool ran) {
            completion(ran && *written ? PersistanceActionStatus::success : PersistanceActionStatus::failed);
        });
}

void VL_UserTrackLocalPersistanceHandler::Update(Record record, Completion completion) {
    UpdateWithStatus(std::move(record),
                     [completion = std::move(completion)](PersistanceActionStatus) { completion(); });
}

void VL_UserTrackLocalPersistanceHandler::UpdateWithStatus(Record record, StatusCompletion completion) {
    if (!record || !checkGUID(record->GUID, "update")) {
        if (!record) plat::logError("Track update refused: there is no track");
        completion(PersistanceActionStatus::failed);
        return;
    }
    auto written = std::make_shared<bool>(false);
    runJob(
        [this_ = *this, record, written] {
            plat::Status s = this_.writeTrack(*record);
            if (!s) plat::logError(s.error().message);
            *written = s.ok();
        },
        [written, completion = std::move(completion)](bool ran) {
            completion(ran && *written ? PersistanceActionStatus::success : PersistanceActionStatus::failed);
        });
}

void VL_UserTrackLocalPersistanceHandler::Read(const std::string& identifier, ReadCompletion completion) {
    if (!checkGUID(identifier, "read")) {
        completion(nullptr, PersistanceActionStatus::failed);
        return;
    }
    struct Out {
        Record track;
        bool whole = false;
    };
    auto out = std::make_shared<Out>();
    runJob(
        [out, meta = getMetadataPath(identifier), data = getTrackDataPath(identifier)] {
            auto read = MetadataFile::ReadSerializedDataFile(meta);
            if (!read || !*read) {
                if (!read)
                    records::logUnreadableRecord(read.error());
                else
                    plat::logErrorF("The track file \"{}\" holds no track", meta.string());
                return;
            }
            out->track = std::move(*read);
            out->track->TrackPoints.reset();
            auto points = PointsFile::ReadSerializedDataFile(data);
            if (!points) {
                plat::logError("The track's points cannot be read: " + points.error().message);
                return;
            }
            out->track->TrackPoints = std::move(*points);
            out->whole = true;
        },
        [out, completion = std::move(completion)](bool ran) {
            if (!ran) {
                completion(nullptr, PersistanceActionStatus::failed);
                return;
            }
            completion(out->track,
                       out->whole ? PersistanceActionStatus::success : PersistanceActionStatus::failed);
        });
}

void VL_UserTrackLocalPersistanceHandler::Delete(const std::string& identifier, Completion completion) {
    if (!checkGUID(identifier, "delete")) {
        completion();
        return;
    }
    runJob(
        [meta = getMetadataPath(identifier), data = getTrackDataPath(identifier)] {
            records::removeRecordFile(meta);
            records::removeRecordFile(data);
        },
        [completion = std::move(completion)](bool) { completion(); });
}
