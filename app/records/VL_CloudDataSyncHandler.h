#pragma once
// Brings a local store and a server store of one record type into agreement. Both are listed;
// records are matched by GUID; per record the sync deletes it locally (marked as on the server, but
// the server no longer lists it), uploads it (not on the server), downloads it (only on the
// server), or copies the newer version over the older (ModificationDate ticks; equal ticks: nothing).
// Changes run as chains of store calls: download, update on local, update on server and upload one
// record at a time each, the local deletions all at once. Every record is read in full before it
// is written.
//
// Completion: called once, on the main thread, with
// - the server listing's status when that failed (unauthorized for HTTP 401), else `failed` when the
//   local listing failed or was incomplete: nothing is changed then;
// - `unauthorized` when any store call of the changes answered so (the caller asks for a login);
// - `success` otherwise, also when single records could not be transferred (each one is logged).
// A read that fails or gives no record skips that record's write (logged): nothing empty is ever
// written over a good copy.
//
// Syncs of one record type never overlap: one asked for while another runs waits. Waiting requests
// with the same two stores run once together (each caller's completion is called with that run's
// status); a request with other stores (another account) runs after them with its own. A store call
// that never completes therefore holds up later syncs of the type: stores must complete every call
// (the default store's Update never does; no record type synced today needs it).
//
// Main thread only; stores may complete before their call returns or in a later frame. Chains loop
// over immediate completions instead of recursing, so the stack stays flat for any number of
// records. The handler may be destroyed while its sync runs: the run keeps the stores alive.
#include "app/records/VL_CloudSyncableObject.h"
#include "app/records/VL_ObjectPersistanceHandler.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace records {

// A counting barrier: runs its action when the expected number of completions has been counted (at
// once, inside the constructor, when that number is 0). Runs it once: a completion beyond the
// expected number is logged and ignored.
class AsyncOperationsSyncUtil {
public:
    AsyncOperationsSyncUtil(std::function<void()> action, std::int32_t expected);
    void AsyncOperationDone();

    std::int32_t numberOfAsyncOP;
    std::int32_t doneOP = 0;
    std::function<void()> callback;
};

void logSyncCounts(std::size_t local, std::size_t server, std::size_t download, std::size_t upload,
                   std::size_t updateOnLocal, std::size_t updateOnServer, std::size_t deleteOnLocal);
void logSyncLine(std::string_view text);
void logSkippedRecord(std::string_view what, const std::string& id, PersistanceActionStatus status,
                      bool noRecord);
void logUnstoredDownload(const std::string& id, PersistanceActionStatus status);
void logIncompleteLocalListing(PersistanceActionStatus status);
void logNullRecords(std::string_view side, std::size_t count);
void logAbandonedSyncs(std::size_t count);
// The current world's serial, 0 without one.
std::uint64_t currentWorldSerial();

} // namespace records

template <typename T>
class VL_CloudDataSyncHandler {
    static_assert(std::is_base_of_v<VL_CloudSyncableObject, T>, "synced records are VL_CloudSyncableObjects");

public:
    using Store = VL_ObjectPersistanceHandler<T>;
    using Record = std::shared_ptr<T>;
    using RecordList = std::vector<Record>;
    using SyncCompletion = std::function<void(PersistanceActionStatus)>;
    using AsyncOperationsSyncUtil = records::AsyncOperationsSyncUtil;

    // The stores of the sync asked for last.
    std::shared_ptr<Store> serverPersistanceHandler;
    std::shared_ptr<Store> localPersistanceHandler;

    void StartSyncData(std::shared_ptr<Store> server, std::shared_ptr<Store> local,
                       SyncCompletion completion) {
        serverPersistanceHandler = server;
        localPersistanceHandler = local;
        Queue& q = queue();
        const std::uint64_t world = records::currentWorldSerial();
        auto same = std::find_if(q.waiting.begin(), q.waiting.end(), [&](const Request& r) {
            return r.server == server && r.local == local && r.world == world;
        });
        if (same != q.waiting.end())
            same->completions.push_back(std::move(completion));
        else
            q.waiting.push_back(Request{std::move(server), std::move(local), {std::move(completion)}, world});
        drain();
    }

    // The picks, in the order the sync runs them. The first two take what they pick out of `local`,
    // walking it from its last record to its first; the later ones see the shortened list.
    static RecordList PickData2DeleteOnLocalStorage(RecordList& local, const RecordList& server) {
        const auto onServer = ids(server);
        return takeFromEnd(local,
                           [&](const T& r) { return r.CreatedOnServer && !onServer.contains(r.GUID); });
    }
    static RecordList PickData2Upload(RecordList& local, const RecordList& server) {
        const auto onServer = ids(server);
        return takeFromEnd(local, [&](const T& r) { return !onServer.contains(r.GUID); });
    }
    static RecordList PickData2Download(const RecordList& local, const RecordList& server) {
        const auto onDevice = ids(local);
        RecordList picked;
        for (const Record& r : server)
            if (!onDevice.contains(r->GUID)) picked.push_back(r);
        return picked;
    }
    // Each server record against the first local record of its GUID; the local record is picked.
    static void PickData2Update(const RecordList& local, const RecordList& server, RecordList& updateOnLocal,
                                RecordList& updateOnServer) {
        std::unordered_map<std::string_view, const Record*> first;
        for (const Record& r : local)
            first.emplace(r->GUID, &r);
        for (const Record& s : server) {
            auto it = first.find(s->GUID);
            if (it == first.end()) continue;
            const Record& l = *it->second;
            if (l->ModificationDate < s->ModificationDate)
                updateOnLocal.push_back(l);
            else if (s->ModificationDate < l->ModificationDate)
                updateOnServer.push_back(l);
        }
    }

private:
    struct Request {
        std::shared_ptr<Store> server;
        std::shared_ptr<Store> local;
        std::vector<SyncCompletion> completions;
        std::uint64_t world = 0; // the world that asked: its completions belong to it
    };

    class Run;

    struct Queue {
        std::shared_ptr<Run> running;
        std::deque<Request> waiting;
        bool draining = false;
    };

    // One per record type.
    static Queue& queue() {
        static Queue q;
        return q;
    }

    // Starts waiting requests while none runs; a loop, so that syncs finishing at once do not nest.
    static void drain() {
        Queue& q = queue();
        if (q.draining) return;
        q.draining = true;
        dropRunsOfClosedWorlds(q);
        while (!q.running && !q.waiting.empty()) {
            auto run = std::make_shared<Run>(std::move(q.waiting.front()));
            q.waiting.pop_front();
            q.running = run;
            run->start();
        }
        q.draining = false;
    }

    // A run whose world closed before its stores answered would hold back every later sync; it and
    // the syncs its world asked for are dropped, their completions never called.
    static void dropRunsOfClosedWorlds(Queue& q) {
        const std::uint64_t world = records::currentWorldSerial();
        std::size_t dropped = 0;
        if (q.running && q.running->world() != world) {
            q.running->abandon();
            q.running.reset();
            ++dropped;
        }
        dropped += static_cast<std::size_t>(
            std::erase_if(q.waiting, [world](const Request& r) { return r.world != world; }));
        if (dropped > 0) records::logAbandonedSyncs(dropped);
    }

    static std::unordered_set<std::string_view> ids(const RecordList& list) {
        std::unordered_set<std::string_view> out;
        out.reserve(list.size());
        for (const Record& r : list)
            out.insert(r->GUID);
        return out;
    }

    template <typename Pred>
    static RecordList takeFromEnd(RecordList& list, Pred pick) {
        RecordList picked;
        std::vector<bool> taken(list.size(), false);
        for (std::size_t i = list.size(); i-- > 0;)
            if (pick(*list[i])) {
                picked.push_back(list[i]);
                taken[i] = true;
            }
        RecordList kept;
        kept.reserve(list.size() - picked.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!taken[i]) kept.push_back(std::move(list[i]));
        list = std::move(kept);
        return picked;
    }

    static void dropNulls(RecordList& list, std::string_view side) {
        const auto before = list.size();
        std::erase(list, nullptr);
        if (list.size() != before) records::logNullRecords(side, before - list.size());
    }

    // One sync, from the listings to the completion. Store completions hold it alive.
    class Run : public std::enable_shared_from_this<Run> {
    public:
        explicit Run(Request request) : request_(std::move(request)) {}

        std::uint64_t world() const { return request_.world; }
        void abandon() { abandoned_ = true; }

        void start() {
            auto self = this->shared_from_this();
            // The barriers hold the run weakly: the run owns them. A store completion holds it meanwhile.
            listings_.emplace(
                [weak = this->weak_from_this()] {
                    if (auto run = weak.lock()) run->listed();
                },
                2);
            request_.local->List([self](RecordList list, PersistanceActionStatus status) {
                self->localList_ = std::move(list);
                self->localStatus_ = status;
                self->listings_->AsyncOperationDone();
            });
            request_.server->List([self](RecordList list, PersistanceActionStatus status) {
                self->serverList_ = std::move(list);
                self->serverStatus_ = status;
                self->listings_->AsyncOperationDone();
            });
        }

    private:
        enum Chain { kDownload, kUpdateOnLocal, kUpdateOnServer, kUpload, kChains };

        struct ChainState {
            RecordList* records = nullptr;
            std::size_t next = 0; // records before it are finished
            bool pumping = false;
            bool again = false;
        };

        void listed() {
            if (abandoned_) return;
            if (serverStatus_ != PersistanceActionStatus::success) {
                finish(serverStatus_);
                return;
            }
            if (localStatus_ != PersistanceActionStatus::success) {
                // A partial listing would make records that were not listed look missing locally.
                records::logIncompleteLocalListing(localStatus_);
                finish(PersistanceActionStatus::failed);
                return;
            }
            dropNulls(localList_, "local");
            dropNulls(serverList_, "server");
            SyncData(std::move(localList_), std::move(serverList_), [weak = this->weak_from_this()] {
                if (auto run = weak.lock())
                    run->finish(run->unauthorized_ ? PersistanceActionStatus::unauthorized
                                                   : PersistanceActionStatus::success);
            });
        }

        void SyncData(RecordList local, RecordList server, std::function<void()> done) {
            toDeleteOnLocal_ = PickData2DeleteOnLocalStorage(local, server);
            toUpload_ = PickData2Upload(local, server);
            toDownload_ = PickData2Download(local, server);
            PickData2Update(local, server, toUpdateOnLocal_, toUpdateOnServer_);
            records::logSyncCounts(local.size(), server.size(), toDownload_.size(), toUpload_.size(),
                                   toUpdateOnLocal_.size(), toUpdateOnServer_.size(),
                                   toDeleteOnLocal_.size());
            const std::size_t total = toDownload_.size() + toUpload_.size() + toUpdateOnLocal_.size() +
                                      toUpdateOnServer_.size() + toDeleteOnLocal_.size();
            changes_.emplace(std::move(done),
                             static_cast<std::int32_t>(std::min<std::size_t>(total, INT32_MAX)));
            if (total > 0) applyChanges();
        }

        void applyChanges() {
            chains_[kDownload].records = &toDownload_;
            chains_[kUpdateOnLocal].records = &toUpdateOnLocal_;
            chains_[kUpdateOnServer].records = &toUpdateOnServer_;
            chains_[kUpload].records = &toUpload_;
            for (int c = 0; c < kChains; ++c)
                pump(static_cast<Chain>(c));
            handleDeleteOnLocal();
        }

        // Runs a chain's records one after the other. A record finished before its call returned
        // only marks the chain to go on, and the loop here takes the next one.
        void pump(Chain c) {
            if (abandoned_) return;
            ChainState& chain = chains_[c];
            if (chain.pumping) {
                chain.again = true;
                return;
            }
            chain.pumping = true;
            do {
                chain.again = false;
                if (chain.next >= chain.records->size()) break;
                const Record record = (*chain.records)[chain.next];
                switch (c) {
                case kDownload:
                    handleDownload(record);
                    break;
                case kUpdateOnLocal:
                    handleUpdateOnLocal(record);
                    break;
                case kUpdateOnServer:
                    handleUpdateOnServer(record);
                    break;
                case kUpload:
                    handleUploadOnServer(record);
                    break;
                case kChains:
                    break;
                }
            } while (chain.again);
            chain.pumping = false;
        }

        void finishRecord(Chain c) {
            ++chains_[c].next;
            changes_->AsyncOperationDone();
            pump(c);
        }

        // Whether the read gave a record to write; otherwise the write is skipped (logged).
        bool readGaveRecord(const Record& got, PersistanceActionStatus status, std::string_view what,
                            const std::string& id) {
            note(status);
            if (status == PersistanceActionStatus::success && got) return true;
            records::logSkippedRecord(what, id, status, status == PersistanceActionStatus::success);
            return false;
        }

        void note(PersistanceActionStatus status) {
            if (status == PersistanceActionStatus::unauthorized) unauthorized_ = true;
        }

        void handleDownload(const Record& record) {
            auto self = this->shared_from_this();
            const std::string id = record->GUID;
            request_.server->Read(id, [self, id](Record got, PersistanceActionStatus status) {
                if (!self->readGaveRecord(got, status, "the download", id)) {
                    self->finishRecord(kDownload);
                    return;
                }
                got->CreatedOnServer = true;
                self->request_.local->Create(got, [self, id](PersistanceActionStatus created) {
                    self->note(created);
                    if (created == PersistanceActionStatus::success)
                        records::logSyncLine("Persisted data");
                    else
                        records::logUnstoredDownload(id, created);
                    self->finishRecord(kDownload);
                });
            });
        }

        void handleUpdateOnLocal(const Record& record) {
            auto self = this->shared_from_this();
            const std::string id = record->GUID;
            request_.server->Read(id, [self, id](Record got, PersistanceActionStatus status) {
                if (!self->readGaveRecord(got, status, "the local update", id)) {
                    self->finishRecord(kUpdateOnLocal);
                    return;
                }
                got->CreatedOnServer = true;
                self->request_.local->Update(got, [self] {
                    records::logSyncLine("Updated local data");
                    self->finishRecord(kUpdateOnLocal);
                });
            });
        }

        void handleUpdateOnServer(const Record& record) {
            auto self = this->shared_from_this();
            const std::string id = record->GUID;
            request_.local->Read(id, [self, id](Record got, PersistanceActionStatus status) {
                if (!self->readGaveRecord(got, status, "the server update", id)) {
                    self->finishRecord(kUpdateOnServer);
                    return;
                }
                self->request_.server->Update(got, [self] {
                    records::logSyncLine("Updated server data");
                    self->finishRecord(kUpdateOnServer);
                });
            });
        }

        void handleUploadOnServer(const Record& record) {
            auto self = this->shared_from_this();
            const std::string id = record->GUID;
            request_.local->Read(id, [self, id](Record got, PersistanceActionStatus status) {
                if (!self->readGaveRecord(got, status, "the upload", id)) {
                    self->finishRecord(kUpload);
                    return;
                }
                self->request_.server->Create(got, [self](PersistanceActionStatus created) {
                    self->note(created);
                    if (created != PersistanceActionStatus::success) records::logSyncLine("Upload failed");
                    self->finishRecord(kUpload);
                });
            });
        }

        void handleDeleteOnLocal() {
            auto self = this->shared_from_this();
            const RecordList deletions = toDeleteOnLocal_;
            for (const Record& r : deletions)
                request_.local->Delete(r->GUID, [self] {
                    self->changes_->AsyncOperationDone();
                    records::logSyncLine("Delete Done");
                });
        }

        void finish(PersistanceActionStatus status) {
            auto self = this->shared_from_this();
            Queue& q = queue();
            if (q.running == self) q.running.reset();
            if (abandoned_) return;
            for (SyncCompletion& completion : request_.completions)
                if (completion) completion(status);
            drain();
        }

        Request request_;
        RecordList localList_, serverList_;
        PersistanceActionStatus localStatus_ = PersistanceActionStatus::failed;
        PersistanceActionStatus serverStatus_ = PersistanceActionStatus::failed;
        std::optional<AsyncOperationsSyncUtil> listings_;
        std::optional<AsyncOperationsSyncUtil> changes_;
        RecordList toDeleteOnLocal_, toUpload_, toDownload_, toUpdateOnLocal_, toUpdateOnServer_;
        ChainState chains_[kChains];
        bool unauthorized_ = false;
        bool abandoned_ = false;
    };
};
