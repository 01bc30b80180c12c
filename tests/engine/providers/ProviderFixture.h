/*
 * Points the process-wide host and key settings at fixed test values for as long as an object
 * lives. The old settings are copied before the first change and written back whole by the
 * destructor, so a test may alter them further without affecting the next one.
 */
#pragma once
// Host and key settings with recognisable test values, restored afterwards.
#include "platform/net/HostSettings.h"

namespace vtest {

struct ProviderSettings {
    // This initialiser runs before the constructor body, so it captures the settings as they were.
    plat::HostSettings saved = plat::HostSettings::shared();

    ProviderSettings() {
        plat::HostSettings& s = plat::HostSettings::shared();
        // The .test domain is reserved and does not resolve publicly. Roles whose URLs carry a key
        // use https, because keys are left out over plain http.
        s.setHost(plat::HostRole::ImageryTiles, "https://tiles.test");
        s.setHost(plat::HostRole::MapProxy, "https://proxy.test");
        s.setHost(plat::HostRole::SatelliteMosaic, "https://mosaic.test");
        s.setHost(plat::HostRole::AerialRest, "https://aerial-rest.test");
        s.setHost(plat::HostRole::AerialTiles, "http://aerial-tiles.test");
        s.setHost(plat::HostRole::CycleMapTiles, "http://cycle.test");
        s.setHost(plat::HostRole::MapTileService, "https://maptiles.test");
        s.setHost(plat::HostRole::FrenchWmts, "https://wmts-fr.test");
        s.setHost(plat::HostRole::SpanishWmts, "http://wmts-es.test");
        s.setHost(plat::HostRole::UsBasemap, "https://basemap-us.test");
        s.setValue(plat::SettingKey::AerialImageryKey, "AERIALKEY");
        s.setValue(plat::SettingKey::MapTileToken, "TOKEN1");
        s.setValue(plat::SettingKey::MapTileStyleToken, "TOKEN2");
        s.setValue(plat::SettingKey::MapTileAccount, "acct");
        s.setValue(plat::SettingKey::MapTileStyleId, "style25");
        s.setValue(plat::SettingKey::FrenchWmtsKey, "frkey");
    }
    ~ProviderSettings() { plat::HostSettings::shared() = saved; }
};

} // namespace vtest
