#pragma once
// What the track store keeps of a track, an activity and a waypoint in the metadata file: every
// stored field of VL_UserTrack in its fixed order, without the points (they have their own file),
// the activity without its icon and the waypoint without its marker.
#include "app/records/VL_CloudSyncableObject.h"
#include "app/records/VL_LocationStoredForm.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_RouteWayPoint.h"
#include "tracks/VL_UserTrack.h"

template <>
struct VL_StoredForm<VL_ActivityType> {
    static constexpr std::string_view typeName = "VL_ActivityType";
    template <typename Io, typename Self>
    static void fields(Io& io, Self& a) {
        io.field(a.serverID);
        io.field(a.name);
        io.field(a.imageUrl);
        io.field(a.list_order);
        io.field(a.enumCorrespondance);
    }
};

template <>
struct VL_StoredForm<VL_RouteWayPoint> {
    static constexpr std::string_view typeName = "VL_RouteWayPoint";
    template <typename Io, typename Self>
    static void fields(Io& io, Self& w) {
        io.field(w.useTrails);
        io.field(w.invisibleWaypoint);
        io.field(w.Location);
    }
};

template <>
struct VL_StoredForm<VL_UserTrack> {
    static constexpr std::string_view typeName = "VL_UserTrack";
    template <typename Io, typename Self>
    static void fields(Io& io, Self& t) {
        VL_StoredForm<VL_CloudSyncableObject>::fields(io, t);
        io.field(t.TrackName);
        io.field(t.TrackDescription);
        io.field(t.IsPublic);
        io.field(t.RecordDate);
        io.field(t.ActivityType);
        io.field(t.UserID);
        io.field(t.IsRoute);
        io.field(t.isStrava);
        io.field(t.Waypoints);
        io.field(t.EstimatedDistance);
        io.field(t.EstimatedElevationGain);
        io.field(t.EstimatedDuration);
        io.field(t.EstimatedElevationLoss);
        io.field(t.MaxAlt);
        io.field(t.MinAlt);
    }
};
