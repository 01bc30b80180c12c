#pragma once
// The asynchronous interface of a store of records of type T (a record with a text `GUID`, in
// practice a VL_CloudSyncableObject): the device's files, the user's account on the server. The sync
// (VL_CloudDataSyncHandler) compares two of them through it.
//
// What every store promises, and the sync relies on:
// - Each call completes exactly once, on the main thread, possibly before the call returns (the
//   default store always does) or in a later frame (background-job and HTTP completions). Only the
//   default store's Update never completes (it is not implemented there).
// - List gives every record with at least its GUID, ModificationDate and CreatedOnServer; a listing
//   that could not read everything reports a status other than success (with what it could read).
// - Read gives the full record with success, or null with the status of the failure. A null record
//   with success is taken as a failed read.
// - Create, Update and Delete write the given record or remove the identified one. A server store
//   reports HTTP 401 as unauthorized and HTTP 422 on Create as already_exists.
// - Records handed out are the caller's own copies, and records handed in are not kept by
//   reference: a store copies or writes them.
// Identifiers come from outside (the server) and may become file names: a store that uses them so
// checks them and refuses unsafe ones (failed, or no record).
#include "app/records/PersistanceActionStatus.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

template <typename T>
class VL_ObjectPersistanceHandler {
public:
    using Record = std::shared_ptr<T>;
    using ListCompletion = std::function<void(std::vector<Record> records, PersistanceActionStatus status)>;
    using StatusCompletion = std::function<void(PersistanceActionStatus status)>;
    using ReadCompletion = std::function<void(Record record, PersistanceActionStatus status)>;
    using Completion = std::function<void()>;

    virtual ~VL_ObjectPersistanceHandler() = default;

    virtual void List(ListCompletion completion) = 0;
    virtual void Create(Record record, StatusCompletion completion) = 0;
    virtual void Read(const std::string& identifier, ReadCompletion completion) = 0;
    virtual void Update(Record record, Completion completion) = 0;
    virtual void Delete(const std::string& identifier, Completion completion) = 0;
};
