#pragma once
// The stored form of VL_Location, in which the track store keeps every track's point list: all its
// fields, in declaration order.
#include "app/records/RecordStream.h"
#include "engine/geo/VL_Location.h"

template <>
struct VL_StoredForm<VL_Location> {
    static constexpr std::string_view typeName = "VL_Location";

    template <typename Io, typename Self>
    static void fields(Io& io, Self& l) {
        io.field(l.lat);
        io.field(l.lng);
        io.field(l.altitude);
        io.field(l.bearing);
        io.field(l.verticalAccuracy);
        io.field(l.horizontalAccuracy);
        io.field(l.dateTime);
        io.field(l.trackReferenceGUID);
        io.field(l.locationID);
    }
};
