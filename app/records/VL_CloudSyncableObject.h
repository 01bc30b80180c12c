#pragma once
// The base of the records that live both on the device and in the user's account (tracks,
// downloaded map areas). The sync matches records by GUID (exactly, case-sensitive) and keeps the
// side with the later ModificationDate (ticks only; the kind is not compared).
#include "platform/text/DateTime.h"

#include <string>

template <typename T>
struct VL_StoredForm;

class VL_CloudSyncableObject {
public:
    virtual ~VL_CloudSyncableObject() = default;

    std::string GUID;
    plat::DateTime ModificationDate;
    bool CreatedOnServer = false; // known to exist on the server

protected:
    // On the main thread with a GUID generator in the scene: a new identifier, not on the server,
    // modified now (local time). Otherwise (no generator, or a worker thread reading records from a
    // file) the identifier stays empty, the flag false and the date the minimum.
    VL_CloudSyncableObject();
    VL_CloudSyncableObject(const VL_CloudSyncableObject&) = default;
    VL_CloudSyncableObject& operator=(const VL_CloudSyncableObject&) = default;
    VL_CloudSyncableObject(VL_CloudSyncableObject&&) = default;
    VL_CloudSyncableObject& operator=(VL_CloudSyncableObject&&) = default;
};

// The base's fields, stored before those of the record type.
template <>
struct VL_StoredForm<VL_CloudSyncableObject> {
    template <typename Io, typename Self>
    static void fields(Io& io, Self& record) {
        io.field(record.GUID);
        io.field(record.ModificationDate);
        io.field(record.CreatedOnServer);
    }
};
