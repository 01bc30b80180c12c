/*
 * Requests the tile at coords once, then decodes the answer in a callback and logs either the
 * point count with one line per point or the parser's error.
 */
#include "layers/VL_VectorTileTest.h"

#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "engine/vectortiles/VectorTileParser.h"
#include "layers/VectorTileProvider.h"
#include "platform/core/Log.h"

VL_VectorTileTest::VL_VectorTileTest() : tile_url(VectorTileProvider::defaultServerUrl()) {}

void VL_VectorTileTest::start() {
    // Copied so that the callback holds its own tile and does not reach back into the component.
    const GoogleTile tile = coords;
    VL_HttpRequestFactory::sendGetRequest(
        tile_url + VectorTileProvider::tilePath(tile),
        [tile](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
            // A failed request or an answer without a body ends here with no log line of its own.
            if (!r.IsSuccess() || !r.Data()) return;
            auto points = VectorTileParser::getPoints(*r.Data(), tile);
            if (!points) {
                plat::logError("VL_VectorTileTest: " + points.error().message);
                return;
            }
            std::string text = "Points : " + std::to_string(points->size());
            for (const VectorTilePoint& p : *points)
                text += "\n" + p.ToString();
            plat::logInfo(text);
        },
        false, 10);
}
