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

// The value of the attribute `name` of `n`, or null.
const char* attributeValue(const pugi::xml_node& n, std::string_view name) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (name == a.name()) return a.value();
    return nullptr;
}

// The namespace URI of an element whose parent's namespace is `parentNs`: an unprefixed element
// without a declaration of its own is in its parent's default namespace (the common case, answered
// without a walk); otherwise its prefix is resolved through the declarations up the tree.
std::string_view namespaceOf(const pugi::xml_node& element, std::string_view parentDefaultNs) {
    const std::string_view name = element.name();
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        if (const char* own = attributeValue(element, "xmlns")) return own;
        return parentDefaultNs;
    }
    std::string attr = "xmlns:" + std::string(name.substr(0, colon));
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent())
        if (const char* v = attributeValue(n, attr)) return v;
    return {};
}

// The default namespace in force inside an element (for its unprefixed children).
std::string_view defaultNamespaceInside(const pugi::xml_node& element) {
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent())
        if (const char* v = attributeValue(n, "xmlns")) return v;
    return {};
}

// The children of `parent` that are model elements called `name` (in the model's namespace `ns`).
// `inside` is the default namespace in force inside `parent`.
template <typename F>
void forChildren(const pugi::xml_node& parent, std::string_view inside, std::string_view name,
                 std::string_view ns, F&& fn) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || localName(c.name()) != name) continue;
        if (namespaceOf(c, inside) != ns) continue;
        const char* own = attributeValue(c, "xmlns");
        fn(c, own ? std::string_view(own) : inside);
    }
}

pugi::xml_node firstChild(const pugi::xml_node& parent, std::string_view inside, std::string_view name,
                          std::string_view ns) {
    pugi::xml_node found;
    forChildren(parent, inside, name, ns, [&](const pugi::xml_node& c, std::string_view) {
        if (!found) found = c;
    });
    return found;
}

plat::Result<double> number(std::string_view text, std::string_view what, std::string_view source) {
    if (auto v = plat::parseDouble(text)) return *v;
    return plat::fail(fmt::format("GPX {} is not a number: \"{}\"", what, text.substr(0, 40)), source);
}

plat::Result<Waypoint> readPoint(const pugi::xml_node& pt, std::string_view inside, std::string_view ns,
                                 std::string_view source) {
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
    if (pugi::xml_node ele = firstChild(pt, inside, "ele", ns)) {
        auto v = number(ele.text().get(), "elevation", source);
        if (!v) return v.failure();
        w.Elevation = *v;
    }
    if (pugi::xml_node time = firstChild(pt, inside, "time", ns)) {
        // Kept as written ("Z" times stay UTC): converting each point to local time costs a zone lookup.
        auto t = plat::DateTime::parse(time.text().get(), plat::DateParseStyle::RoundtripKind);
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
    const std::string_view rootInside = defaultNamespaceInside(root);
    const std::string_view ns = namespaceOf(root, rootInside);
    Gpx gpx;
    plat::Error error;
    bool failed = false;
    forChildren(root, rootInside, "trk", ns, [&](const pugi::xml_node& trk, std::string_view trkInside) {
        Track& track = gpx.Tracks.emplace_back();
        forChildren(trk, trkInside, "trkseg", ns, [&](const pugi::xml_node& seg, std::string_view segInside) {
            TrackSegment& segment = track.Segments.emplace_back();
            forChildren(seg, segInside, "trkpt", ns,
                        [&](const pugi::xml_node& pt, std::string_view ptInside) {
                            if (failed) return;
                            auto w = readPoint(pt, ptInside, ns, source);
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
