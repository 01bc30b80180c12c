#pragma once
// One sport of the activity list, and the activity service holding the lists of the scene.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Texture;
}

// Kinds of sport; these values are not the server ids.
enum class activities : std::int32_t {
    hike = 0,
    trail = 1,
    mtb = 2,
    cycle = 3,
    skitour = 4,
    ski = 5,
    crosscountryski = 6,
    climbing = 7,
    paragliding = 8,
    other = 9,
};

class VL_ActivityType {
public:
    std::int32_t serverID = 0; // the server's "activity_type_id"
    std::string name;          // also written into GPX files
    std::string imageUrl;      // name of its icon picture
    std::int32_t list_order = 0;
    activities enumCorrespondance = activities::other;
    std::shared_ptr<plat::Texture> image; // not stored in files

    std::int32_t ServerID() const { return serverID; }
    const std::string& Name() const { return name; }
    const std::string& ImageUrl() const { return imageUrl; }
    const std::shared_ptr<plat::Texture>& Image() const { return image; }
    void setImage(std::shared_ptr<plat::Texture> picture) { image = std::move(picture); }
};

using VL_ActivityTypePtr = std::shared_ptr<VL_ActivityType>;

// The scene's activity lists. Main thread only.
class VL_ActivityTypeService : public plat::Component {
public:
    static constexpr std::string_view kTypeName = "VL_ActivityTypeService";
    // Server ids the code relies on.
    static constexpr std::int32_t kDefaultActivityID = 10;
    static constexpr std::int32_t kParaglidingID = 9;

    // The service of the loaded scene, or null: never created on demand, a scene without activities
    // simply has none.
    static VL_ActivityTypeService* Instance();

    std::vector<std::shared_ptr<plat::Texture>> images;
    std::vector<VL_ActivityTypePtr> activities;
    std::vector<VL_ActivityTypePtr> activitiesFR;

    // First activity of the active list with that server id, or null.
    VL_ActivityTypePtr getActivityTypeWithId(std::int32_t id) const;
    // First activity of the active list; null when the list is empty.
    VL_ActivityTypePtr getDefaultActivity() const;
    const std::vector<VL_ActivityTypePtr>& getActivityTypes() const;

protected:
    // Picks the French list when the current language is "French".
    void awake() override;
    // Gives each activity the picture named like its imageUrl (one without is logged).
    void start() override;
    void onDestroy() override;

private:
    bool french_ = false;
    static inline plat::Handle<VL_ActivityTypeService> instance_;
};
