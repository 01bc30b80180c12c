#pragma once
// A record store in memory, for the sync suites. It behaves as the real stores do: records go in and
// come out as copies, every call completes exactly once, either at once (before the call returns) or
// in a later frame (runFrame). It counts calls and completions per operation, keeps a journal of
// the calls, fails chosen calls (a status, or no record from Read; a server store answers HTTP 401
// as unauthorized and 422 on Create as already_exists) and notes how deep the stack was at each call.
#include "app/records/VL_ObjectPersistanceHandler.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vtest {

enum class StoreOp { List, Create, Read, Update, Delete };

enum class StoreTiming {
    Immediate,  // completes before the call returns
    LaterFrame, // completes in the next runFrame
};

// A call that fails: `op` with identifier `id` (empty: any), the next `times` such calls (-1: all).
struct StoreFault {
    StoreOp op = StoreOp::Read;
    std::string id;
    PersistanceActionStatus status = PersistanceActionStatus::failed;
    bool noRecord = false; // Read completes with no record and success
    int times = -1;

    // What a server store answers for HTTP 401 on any call, and for 422 on Create.
    static StoreFault http401(StoreOp op, std::string id = {}, int times = -1) {
        return {op, std::move(id), PersistanceActionStatus::unauthorized, false, times};
    }
    static StoreFault http422(std::string id = {}, int times = -1) {
        return {StoreOp::Create, std::move(id), PersistanceActionStatus::already_exists, false, times};
    }
    // Read succeeds but gives no record.
    static StoreFault noRecordFrom(std::string id) {
        return {StoreOp::Read, std::move(id), PersistanceActionStatus::success, true, -1};
    }
};

template <typename T>
class InMemoryRecordStore : public VL_ObjectPersistanceHandler<T> {
public:
    using Record = std::shared_ptr<T>;
    using typename VL_ObjectPersistanceHandler<T>::ListCompletion;
    using typename VL_ObjectPersistanceHandler<T>::StatusCompletion;
    using typename VL_ObjectPersistanceHandler<T>::ReadCompletion;
    using typename VL_ObjectPersistanceHandler<T>::Completion;

    explicit InMemoryRecordStore(StoreTiming timing = StoreTiming::Immediate) : timing_(timing) {}

    // The store's own records, in order (tests fill and inspect them directly).
    std::vector<Record> records;

    void failOn(StoreFault fault) { faults_.push_back(std::move(fault)); }

    int calls(StoreOp op) const { return calls_[index(op)]; }
    int completions(StoreOp op) const { return completions_[index(op)]; }
    // Every call completed exactly once.
    bool allCompletedOnce() const { return calls_ == completions_ && pending_.empty(); }
    // "Create a", "Read b", ... in call order.
    const std::vector<std::string>& journal() const { return journal_; }
    // Bytes between the deepest and the shallowest stack frame of all calls.
    std::uintptr_t stackSpan() const { return deepest_ == 0 ? 0 : shallowest_ - deepest_; }

    // Runs the completions queued before this call; those queued meanwhile wait for the next frame.
    // Whether any ran.
    bool runFrame() {
        std::vector<std::function<void()>> now;
        now.swap(pending_);
        for (auto& f : now)
            f();
        return !now.empty();
    }
    std::size_t pending() const { return pending_.size(); }

    Record find(const std::string& id) const {
        auto it =
            std::find_if(records.begin(), records.end(), [&](const Record& r) { return r->GUID == id; });
        return it == records.end() ? nullptr : *it;
    }

    void List(ListCompletion completion) override {
        enter(StoreOp::List, "");
        const StoreFault* fault = faultFor(StoreOp::List, "");
        std::vector<Record> copies;
        if (!fault)
            for (const Record& r : records)
                copies.push_back(copy(r));
        const auto status = fault ? fault->status : PersistanceActionStatus::success;
        complete(StoreOp::List, [completion = std::move(completion), copies = std::move(copies),
                                 status]() mutable { completion(std::move(copies), status); });
    }

    void Create(Record record, StatusCompletion completion) override {
        const std::string id = record ? record->GUID : std::string();
        enter(StoreOp::Create, id);
        PersistanceActionStatus status = PersistanceActionStatus::success;
        if (const StoreFault* fault = faultFor(StoreOp::Create, id))
            status = fault->status;
        else if (!record)
            status = PersistanceActionStatus::failed;
        else
            put(copy(record));
        complete(StoreOp::Create, [completion = std::move(completion), status] { completion(status); });
    }

    void Read(const std::string& id, ReadCompletion completion) override {
        enter(StoreOp::Read, id);
        Record got;
        PersistanceActionStatus status = PersistanceActionStatus::success;
        if (const StoreFault* fault = faultFor(StoreOp::Read, id)) {
            status = fault->noRecord ? PersistanceActionStatus::success : fault->status;
        } else if (Record r = find(id)) {
            got = copy(r);
        } else {
            status = PersistanceActionStatus::failed;
        }
        complete(StoreOp::Read,
                 [completion = std::move(completion), got, status] { completion(got, status); });
    }

    void Update(Record record, Completion completion) override {
        const std::string id = record ? record->GUID : std::string();
        enter(StoreOp::Update, id);
        if (!faultFor(StoreOp::Update, id) && record) put(copy(record));
        complete(StoreOp::Update, std::move(completion));
    }

    void Delete(const std::string& id, Completion completion) override {
        enter(StoreOp::Delete, id);
        if (!faultFor(StoreOp::Delete, id))
            std::erase_if(records, [&](const Record& r) { return r->GUID == id; });
        complete(StoreOp::Delete, std::move(completion));
    }

private:
    static std::size_t index(StoreOp op) { return static_cast<std::size_t>(op); }
    static Record copy(const Record& r) { return r ? std::make_shared<T>(*r) : nullptr; }

    void put(Record r) {
        for (Record& existing : records)
            if (existing->GUID == r->GUID) {
                existing = std::move(r);
                return;
            }
        records.push_back(std::move(r));
    }

    void enter(StoreOp op, const std::string& id) {
        static constexpr const char* kNames[] = {"List", "Create", "Read", "Update", "Delete"};
        ++calls_[index(op)];
        journal_.push_back(id.empty() ? kNames[index(op)] : std::string(kNames[index(op)]) + " " + id);
        const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        if (deepest_ == 0 || here < deepest_) deepest_ = here;
        if (here > shallowest_) shallowest_ = here;
    }

    const StoreFault* faultFor(StoreOp op, const std::string& id) {
        for (StoreFault& f : faults_)
            if (f.op == op && (f.id.empty() || f.id == id) && f.times != 0) {
                if (f.times > 0) --f.times;
                return &f;
            }
        return nullptr;
    }

    void complete(StoreOp op, std::function<void()> completion) {
        auto counted = [this, op, completion = std::move(completion)] {
            ++completions_[index(op)];
            completion();
        };
        if (timing_ == StoreTiming::Immediate)
            counted();
        else
            pending_.push_back(std::move(counted));
    }

    StoreTiming timing_;
    std::vector<StoreFault> faults_;
    std::array<int, 5> calls_{};
    std::array<int, 5> completions_{};
    std::vector<std::string> journal_;
    std::vector<std::function<void()>> pending_;
    std::uintptr_t deepest_ = 0;
    std::uintptr_t shallowest_ = 0;
};

} // namespace vtest
