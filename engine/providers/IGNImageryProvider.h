#pragma once
// Imagery of the French mapping agency's WMTS service (key-value requests, key in the path).
#include "engine/providers/ImageryProvider.h"

enum class IGNMapStyle { ign = 0, sat = 1, ignConstantScale = 2 };

class IGNImageryProvider : public ImageryProvider {
public:
    IGNImageryProvider();

    std::string tilematrixset = "PM";
    std::string apiKey; // setting; sent over https only
    IGNMapStyle mapStyle = IGNMapStyle::ign;
    std::string ressourceName; // from mapStyle when the provider starts

    std::string getTileDataUrl(const GoogleTile& tile) override;
    plat::Result<std::string> getLeafletStyleUrl() override;

    static std::string layerName(IGNMapStyle style);

protected:
    void start() override;

private:
    std::string prefix() const;
};
