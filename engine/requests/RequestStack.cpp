/*
 * Keeps requests that wait to be started in two static containers, chosen by request type.
 * AddRequest files a request, the two process methods each take one out, and the cancel methods
 * remove by object address. The containers share ownership, so removal drops only their own
 * reference.
 */
#include "engine/requests/RequestStack.h"

#include "engine/core/ListStackExtension.h"
#include "engine/requests/KaltoDataRequest.h"

#include <algorithm>

void RequestStack::AddRequest(std::shared_ptr<KaltoDataRequest> request) {
    if (!request) return;
    if (request->requestType() == DataRequestType::terrain)
        terrainRequestQueue.push_back(
            std::static_pointer_cast<KaltoTerrainElevationRequest>(std::move(request)));
    else
        ListStackExtension::Push(imageryRequestQueue, std::move(request));
}

std::shared_ptr<KaltoDataRequest> RequestStack::processImageryQueue() {
    // An empty stack gives an empty optional, which becomes the null that executeRequests ignores.
    return ListStackExtension::Pop(imageryRequestQueue).value_or(nullptr);
}

std::shared_ptr<KaltoTerrainElevationRequest> RequestStack::processTerrainQueue() {
    if (terrainRequestQueue.empty()) return nullptr;
    // Moved out first, because pop_front destroys the element.
    std::shared_ptr<KaltoTerrainElevationRequest> r = std::move(terrainRequestQueue.front());
    terrainRequestQueue.pop_front();
    return r;
}

// Searches only the container that AddRequest would have chosen for this type, so both must keep
// the same test.
bool RequestStack::cancelRequest(const KaltoDataRequest& request) {
    auto same = [&](const auto& r) { return r.get() == &request; };
    if (request.requestType() == DataRequestType::terrain) {
        auto it = std::find_if(terrainRequestQueue.begin(), terrainRequestQueue.end(), same);
        if (it == terrainRequestQueue.end()) return false;
        terrainRequestQueue.erase(it);
        return true;
    }
    auto it = std::find_if(imageryRequestQueue.begin(), imageryRequestQueue.end(), same);
    if (it == imageryRequestQueue.end()) return false;
    imageryRequestQueue.erase(it);
    return true;
}

// Compares addresses and never reads through the pointer. A null tile matches the requests that
// carry no tile id.
void RequestStack::cancelRequest4Tile(const GoogleTile* tile) {
    auto ofTile = [&](const auto& r) { return r && r->TileCoord.get() == tile; };
    std::erase_if(imageryRequestQueue, ofTile);
    std::erase_if(terrainRequestQueue, ofTile);
}

void RequestStack::clear() {
    imageryRequestQueue.clear();
    terrainRequestQueue.clear();
}
