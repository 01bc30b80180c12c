#include "tracks/Gpx.h"

#include "platform/storage/Files.h"
#include "platform/text/NumberText.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <cstring>

namespace {

std::string_view localName(std::string_view qualified) {
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// The namespace URI of an element: its prefix (or the default namespace) resolved through the
// declarations on it and its ancestors.
std::string_view namespaceOf(const pugi::xml_node& element) {
    const std::string_view name = element.name();
    const std::size_t colon = name.find(':');
    std::string attr = colon == std::string_view::npos ? std::string("xmlns")
                                                       : "xmlns:" + std::string(name.substr(0, colon));
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
    return {};
}

// The children of `parent` that are model elements called `name` (in the model's namespace).
template <typename F>
void forChildren(const pugi::xml_node& parent, std::string_view name, std::string_view ns, F&& fn) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || localName(c.name()) != name) continue;
        if (namespaceOf(c) != ns) continue;
        fn(c);
    }
}

pugi::xml_node firstChild(const pugi::xml_node& parent, std::string_view name, std::string_view ns) {
    pugi::xml_node found;
    forChildren(parent, name, ns, [&](const pugi::xml_node& c) {
        if (!found) found = c;
    });
    return found;
}

plat::Result<double> number(std::string_view text, std::string_view what, std::string_view source) {
    if (auto v = plat::parseDouble(text)) return *v;
    return plat::fail(fmt::format("GPX {} is not a number: \"{}\"", what, text.substr(0, 40)), source);
}

plat::Result<Waypoint> readPoint(const pugi::xml_node& pt, std::string_view ns, std::string_view source) {
    Waypoint w;
    if (pugi::xml_attribute lon = pt.attribute("lon")) {
        auto v = number(lon.value(), "longitude", source);
        if (!v) return v.failure();
        w.Longitude = *v;
    }
    if (pugi::xml_attribute lat = pt.attribute("lat")) {
        auto v = number(lat.value(), "latitude", source);
        if (!v) return v.failure();
        w.Latitude = *v;
    }
    if (pugi::xml_node ele = firstChild(pt, "ele", ns)) {
        auto v = number(ele.text().get(), "elevation", source);
        if (!v) return v.failure();
        w.Elevation = *v;
    }
    if (pugi::xml_node time = firstChild(pt, "time", ns)) {
        auto t = plat::DateTime::parse(time.text().get(), plat::DateParseStyle::AdjustToLocal);
        if (!t)
            return plat::fail(fmt::format("GPX time is not a date: \"{}\"",
                                          std::string_view(time.text().get()).substr(0, 40)),
                              source);
        w.Time = *t;
    }
    return w;
}

} // namespace

plat::Result<Gpx> Gpx::Load(std::span<const std::uint8_t> bytes, std::string_view source) {
    pugi::xml_document doc;
    // No DTD processing: pugixml never loads external entities and expands only the predefined ones.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
        return plat::fail(fmt::format("GPX file is not well-formed XML ({} at byte {})", parsed.description(),
                                      parsed.offset),
                          source);
    const pugi::xml_node root = doc.document_element();
    if (!root || localName(root.name()) != "gpx")
        return plat::fail(fmt::format("Not a GPX document: the first element is \"{}\"",
                                      std::string_view(root ? root.name() : "").substr(0, 40)),
                          source);
    const std::string_view ns = namespaceOf(root);
    Gpx gpx;
    plat::Error error;
    bool failed = false;
    forChildren(root, "trk", ns, [&](const pugi::xml_node& trk) {
        Track& track = gpx.Tracks.emplace_back();
        forChildren(trk, "trkseg", ns, [&](const pugi::xml_node& seg) {
            TrackSegment& segment = track.Segments.emplace_back();
            forChildren(seg, "trkpt", ns, [&](const pugi::xml_node& pt) {
                if (failed) return;
                auto w = readPoint(pt, ns, source);
                if (!w) {
                    error = w.error();
                    failed = true;
                    return;
                }
                segment.TrackPoints.push_back(*w);
            });
        });
    });
    if (failed) return error;
    return gpx;
}

plat::Result<Gpx> Gpx::Load(std::string_view text, std::string_view source) {
    return Load(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        source);
}

plat::Result<Gpx> Gpx::LoadFile(const std::filesystem::path& path) {
    auto bytes = plat::readFile(path, kMaxFileBytes);
    if (!bytes) return bytes.failure();
    return Load(std::span<const std::uint8_t>(*bytes), path.string());
}

std::size_t Gpx::pointCount() const {
    std::size_t n = 0;
    for (const Track& t : Tracks)
        for (const TrackSegment& s : t.Segments)
            n += s.TrackPoints.size();
    return n;
}
