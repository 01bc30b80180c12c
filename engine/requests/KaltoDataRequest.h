#pragma once
// One tile download: imagery (or a snow mask), terrain or a vector tile. Creating a request puts it
// in the request queue at once; the tile that asked keeps it to cancel it. A request recognises its
// tile by the identity of the tile id object, never by equal numbers. Main thread only.
#include "platform/core/Handle.h"
#include "platform/text/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class SceneObject;
class Texture;
} // namespace plat
class GoogleTile;
namespace VL_HTTPRequestUtils {
class VL_HTTPRequest;
class VL_HTTPResponse;
} // namespace VL_HTTPRequestUtils

enum class DataRequestType { image = 0, terrain = 1, vector = 2 };
enum class KaltoDataSource { web = 0, local = 1, cache = 2 };

class KaltoDataRequest : public std::enable_shared_from_this<KaltoDataRequest> {
public:
    virtual ~KaltoDataRequest() = default;
    KaltoDataRequest(const KaltoDataRequest&) = delete;
    KaltoDataRequest& operator=(const KaltoDataRequest&) = delete;

    std::string url; // replaced by a "file://" URL when an offline file is used
    plat::Handle<plat::SceneObject> RequestCreator;
    std::shared_ptr<GoogleTile> TileCoord;
    // The HTTP request once sent. Weak: the request's callback holds this tile request until the
    // answer, and the transport holds the HTTP request while it waits or runs.
    std::weak_ptr<VL_HTTPRequestUtils::VL_HTTPRequest> www;
    std::vector<std::uint8_t> data;
    std::shared_ptr<plat::Texture> texture;
    bool requestFailed = false;
    std::string error;
    bool requestSent = false;
    bool requestDone = false;
    bool timedOut = false;
    bool isDisposed = false;
    KaltoDataSource dataSource = KaltoDataSource::web;
    plat::DateTime sentTime;
    plat::DateTime endTime;

    virtual DataRequestType requestType() const = 0;

    // Sends the GET (offline lookup already done by the caller); `done` runs once with the answer.
    void sendRequest(std::function<void(KaltoDataRequest&)> done);
    // Null: no answer at all.
    void storeRequestResult(const VL_HTTPRequestUtils::VL_HTTPResponse* response);
    // Waiting: leaves the queue (only this request; the tile's other requests keep waiting).
    // Sent: the exchange is aborted and the request is disposed.
    void cancel();

    // Seconds a tile of zoom z may take: 5 up to zoom 7, 10 up to zoom 9, 25 beyond.
    static float timeoutForZoom(int z);
    // Whether the answer is to be decoded into a texture by the transport.
    bool wantsTexture() const;

protected:
    KaltoDataRequest(std::shared_ptr<GoogleTile> tile, plat::SceneObject* creator, std::string url);
};

class KaltoImageryRequest : public KaltoDataRequest {
public:
    bool layerSwitch = false;      // re-request after a layer switch or a memory release
    bool isOverlayRequest = false; // the snow-mask image, not the provider's imagery

    DataRequestType requestType() const override { return DataRequestType::image; }
    static std::shared_ptr<KaltoImageryRequest> create(std::shared_ptr<GoogleTile> tile,
                                                       plat::SceneObject* creator, std::string url,
                                                       bool layerSwitch = false,
                                                       bool isOverlayRequest = false);

private:
    using KaltoDataRequest::KaltoDataRequest;
};

class KaltoTerrainElevationRequest : public KaltoDataRequest {
public:
    int ElevationResolution = 0; // grid size for grid-based elevation services

    DataRequestType requestType() const override { return DataRequestType::terrain; }
    static std::shared_ptr<KaltoTerrainElevationRequest> create(std::shared_ptr<GoogleTile> tile,
                                                                plat::SceneObject* creator, std::string url,
                                                                int elevationResolution = 0);

private:
    using KaltoDataRequest::KaltoDataRequest;
};

class VectorTileRequest : public KaltoDataRequest {
public:
    int allowedDisplayPerFrame = 1; // not read

    DataRequestType requestType() const override { return DataRequestType::vector; }
    static std::shared_ptr<VectorTileRequest> create(std::shared_ptr<GoogleTile> tile,
                                                     plat::SceneObject* creator, std::string url,
                                                     int allowedDisplayPerFrame = 1);

private:
    using KaltoDataRequest::KaltoDataRequest;
};
