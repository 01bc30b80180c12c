/*
 * Answers image proxy requests for track thumbnails with pictures made on the fly, so nothing has
 * to be registered per track. The constructor hands the proxy a source that takes the URL apart,
 * asks the track API whether the track exists, and encodes a single-colour PNG. The log of served
 * uids is shared between that source and served() under one mutex.
 */
#include "tests/support/services/TrackThumbnails.h"

#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"

#include <optional>
#include <string_view>

namespace vtest {

std::array<std::uint8_t, 3> TrackThumbnails::colourOf(const std::string& uid) {
    // FNV-1a over the bytes of the uid, with the low three bytes as red, green and blue. An empty
    // uid keeps the start value 0x811C9DC5 and gives {197, 157, 28}.
    std::uint32_t h = 2166136261u;
    for (char c : uid)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
            static_cast<std::uint8_t>(h >> 16)};
}

TrackThumbnails::TrackThumbnails(TrackApiServer& tracks, WebLinkRoutes& proxy) {
    const std::string base = tracks.baseUrl() + "/";
    proxy.addProxiedSource(
        [&tracks, base, state = state_](const std::string& url) -> std::optional<HttpReply> {
            constexpr std::string_view kMiddle = "/tracks/", kEnd = "/thumbnail";
            std::string_view rest(url);
            if (!rest.starts_with(base) || !rest.ends_with(kEnd)) return std::nullopt;
            rest = rest.substr(base.size(), rest.size() - base.size() - kEnd.size());
            const std::size_t middle = rest.find(kMiddle);
            if (middle == std::string_view::npos) return std::nullopt;
            const std::string user(rest.substr(0, middle)), uid(rest.substr(middle + kMiddle.size()));
            if (uid.empty() || uid.find('/') != std::string::npos || !tracks.track(user, uid))
                return std::nullopt;

            plat::Image picture(kSize, kSize, plat::PixelFormat::RGBA8);
            const auto colour = colourOf(uid);
            for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
                picture.pixels[i] = colour[0];
                picture.pixels[i + 1] = colour[1];
                picture.pixels[i + 2] = colour[2];
                picture.pixels[i + 3] = 255;
            }
            auto png = plat::encodePng(picture);
            if (!png) return HttpReply{500, png.error().message, "text/plain", {}};
            {
                // Recorded only after encoding succeeded, and locked just for the append.
                std::lock_guard lock(state->mutex);
                state->served.push_back(uid);
            }
            return HttpReply{200, std::string(png->begin(), png->end()), "image/png", {}};
        });
}

std::vector<std::string> TrackThumbnails::served() const {
    std::lock_guard lock(state_->mutex);
    return state_->served;
}

} // namespace vtest
