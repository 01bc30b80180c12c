#include "tracks/ActivityIcon.h"

#include "platform/image/Image.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"
#include "tracks/VL_ActivityType.h"

#include <map>

std::shared_ptr<plat::Sprite> activitySprite(const VL_ActivityType* activity) {
    if (!activity || !activity->image || !activity->image->isReadable()) return nullptr;
    struct Entry {
        std::weak_ptr<plat::Texture> texture;
        std::uint64_t version = 0;
        std::shared_ptr<plat::Sprite> sprite;
    };
    static std::map<const plat::Texture*, Entry> cache;
    const plat::Texture* key = activity->image.get();
    auto it = cache.find(key);
    if (it != cache.end() && it->second.texture.lock() == activity->image &&
        it->second.version == activity->image->version())
        return it->second.sprite;
    std::erase_if(cache, [](const auto& e) { return e.second.texture.expired(); });
    auto sprite = plat::Sprite::create(plat::SpriteTexture::fromImage(activity->image->toImage()));
    cache[key] = Entry{activity->image, activity->image->version(), sprite};
    return sprite;
}
