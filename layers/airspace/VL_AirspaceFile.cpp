/*
 * Sorts the features of a GeoJSON collection into one airspace class, stores them and turns them
 * into volumes under the controller's scene object. initFromGeojson fills `data` and the store and
 * then calls DisplayAirSpaces, which defers the build by a short delay. The deferred step reads
 * the store only while `data` is still empty, then runs instantiateAirspaces. The object must be
 * owned by a shared_ptr, because the deferred step finds it again through a weak_ptr. The
 * controller supplies the class names, the altitude filter and the draw generation that tells a
 * stale draw from a current one.
 */
#include "layers/airspace/VL_AirspaceFile.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "app/VL_ExecuteNextFrameService.h"
#include "app/VL_SaveStore.h"
#include "app/ValloraLoadingMessage.h"
#include "layers/airspace/VL_AirSpaceMeshGenerator.h"
#include "layers/airspace/VL_AirspaceCtrl.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/RangeSlider.h"
#include "platform/ui/Toggle.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Changes only the ASCII letters a to z, whatever the locale; other bytes, such as those of UTF-8
// characters, pass through.
std::string upperText(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// `what` must not be empty, or the loop would find it at the same place for ever. The search goes
// on from the cut, so a match that only forms across it stays: "FFLL" without "FL" leaves "FL".
void removeAll(std::string& s, std::string_view what) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}

// A whole finite number with white space around it.
std::optional<float> readNumber(std::string_view t) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!t.empty() && space(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && space(t.back()))
        t.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is dropped first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    float v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // The end check refuses text with anything left over, such as "12 000" or "95X". isfinite is
    // needed because from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A property as text: strings as they are, anything else as its JSON text, missing as "".
std::string textOf(const nlohmann::ordered_json& props, const char* key) {
    if (!props.is_object()) return {};
    auto it = props.find(key);
    if (it == props.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    // A numeric limit such as 2000 becomes "2000" and so reads as metres later. The replace
    // handler keeps invalid UTF-8 from throwing.
    return it->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string classOf(const nlohmann::ordered_json& feature) {
    if (!feature.is_object()) return {};
    auto p = feature.find("properties");
    return p == feature.end() ? std::string() : textOf(*p, "class");
}

} // namespace

bool VL_AirspaceFile::isOther() const {
    // Only the member is upper-cased; the constant must therefore stay in capitals.
    return upperText(AirspaceClassName) == kOtherClassName;
}

VL_AirspaceCtrl* VL_AirspaceFile::controller() const {
    return VL_AirspaceCtrl::Instance();
}

std::optional<float> VL_AirspaceFile::getAltitudeFromString(std::string_view altitudeLevel, bool isTop) {
    std::string s = upperText(altitudeLevel);
    // The ground words are tested first and win over any number beside them: "1000FT AGL" gives 0
    // as a base and 4000 as a top.
    if (s.find("GND") != std::string::npos || s.find("AGL") != std::string::npos ||
        s.find("SFC") != std::string::npos)
        return isTop ? kGroundTopMetres : 0.f;
    if (s.find("FL") != std::string::npos) {
        removeAll(s, "FL");
        auto n = readNumber(s);
        if (!n) return std::nullopt;
        // Flight levels count hundreds of feet: "FL95" leaves 95, and 95 * 100 * 0.3048 is 2895.6
        // m.
        return *n * 100.f * 0.3048f;
    }
    if (s.find("UNL") != std::string::npos) return kUnlimitedMetres;
    // Heights above mean sea level, with or without the words; feet or metres.
    removeAll(s, "AMSL");
    // Must come after "AMSL": taking "MSL" out first would leave a stray "A", and the number would
    // no longer read.
    removeAll(s, "MSL");
    if (s.find("FT") != std::string::npos) {
        removeAll(s, "FT");
        auto n = readNumber(s);
        if (!n) return std::nullopt;
        // "3500FT MSL" is "3500 " by now, which gives 3500 * 0.3048 = 1066.8 m.
        return *n * 0.3048f;
    }
    // A bare number counts as metres too. An empty text, as from a missing limit, ends here as
    // none.
    removeAll(s, "M");
    return readNumber(s);
}

void VL_AirspaceFile::initFromGeojson(const nlohmann::ordered_json& collection,
                                      const std::string& className) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["features"] = nlohmann::ordered_json::array();
    auto& out = doc["features"];
    const nlohmann::ordered_json* features = nullptr;
    if (collection.is_object())
        if (auto it = collection.find("features"); it != collection.end() && it->is_array()) features = &*it;

    const std::string wanted = upperText(className);
    std::vector<std::string> names;
    // For the catch-all class the list holds the controller's class names, and a feature is kept
    // when it matches none of them. Without a controller the list is empty, so every feature is
    // kept.
    if (wanted == kOtherClassName) {
        VL_AirspaceCtrl* ctrl = controller();
        for (const std::string& n : ctrl ? ctrl->getAirspaceClassNames() : std::vector<std::string>{})
            names.push_back(upperText(n));
    } else {
        names.push_back(wanted);
        for (const std::string& n : alternativeClassNames)
            names.push_back(upperText(n));
    }
    if (features)
        for (const auto& f : *features) {
            const std::string cls = upperText(classOf(f));
            const bool named = std::find(names.begin(), names.end(), cls) != names.end();
            // Keeps matches for a normal class and non-matches for the catch-all. A feature of
            // class "d" has named true: it is kept for "D" (true != false) and dropped for "OTHER"
            // (true != true) when the controller lists D.
            if (named != (wanted == kOtherClassName)) out.push_back(f);
        }

    const std::string text = doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // A failed write is only logged; the features still go into `data` and are drawn from there.
    if (!VL_SaveStore::Save(AirspaceClassName, saveSubfolder, text))
        plat::logErrorF("Airspace class {}: its file could not be written", AirspaceClassName);
    // `out` refers into `doc`, so its size has to be read before `doc` is moved away.
    plat::logInfoF("Airspace class {}: {} airspaces filed", AirspaceClassName, out.size());
    data = std::move(doc);
    DisplayAirSpaces();
}

void VL_AirspaceFile::DisplayAirSpaces() {
    // A message from an earlier draw is shown again; a new one is asked for only when the handle
    // no longer leads to one.
    if (ValloraLoadingMessage* shown = loadingMessage.get())
        shown->Show("");
    else if (SorvinLoadingMessageDisplay* display = SorvinLoadingMessageDisplay::Instance())
        loadingMessage = display->displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");

    VL_AirspaceCtrl* ctrl = controller();
    VL_ExecuteNextFrameService* later = VL_ExecuteNextFrameService::Instance();
    // Without these two no deferred step would run to take the spinner away, so it is hidden here.
    if (!ctrl || !later) {
        if (ValloraLoadingMessage* m = loadingMessage.get()) m->Hide();
        return;
    }
    // Weak, so that a waiting draw does not keep the class alive.
    std::weak_ptr<VL_AirspaceFile> self = weak_from_this();
    plat::Handle<VL_AirspaceCtrl> owner(ctrl);
    const std::uint64_t generation = ctrl->drawGeneration();
    later->executeInSeconds(
        [self, owner, generation] {
            auto file = self.lock();
            if (!file) return;
            // Whatever happens below, the spinner goes.
            struct HideSpinner {
                // A plain reference is enough: `file` is declared before this guard and is
                // therefore destroyed after it.
                VL_AirspaceFile& f;
                ~HideSpinner() {
                    if (ValloraLoadingMessage* m = f.loadingMessage.get()) m->Hide();
                }
            } hide{*file};
            VL_AirspaceCtrl* c = owner.get();
            if (!c || c->drawGeneration() != generation) return;
            // The toggle is read when the delay is over, so switching the class off in the
            // meantime cancels the build.
            const plat::ui::Toggle* t = file->toggle.get();
            if (!t || !t->isOn()) return;
            if (!file->data) file->downloadAndParseData();
            file->instantiateAirspaces();
        },
        kDrawDelaySeconds);
}

void VL_AirspaceFile::downloadAndParseData() {
    // A class that has no stored file yet is a normal case and gives no log line.
    if (!VL_SaveStore::KeyExists(AirspaceClassName, saveSubfolder)) return;
    auto text = VL_SaveStore::Load<std::string>(AirspaceClassName, saveSubfolder);
    if (!text) return;
    // With exceptions off, broken text comes back as a discarded value instead of throwing.
    auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        plat::logErrorF("Airspace class {}: its stored file is not readable JSON", AirspaceClassName);
        return;
    }
    // Any valid JSON is accepted here; instantiateAirspaces checks that it is an object with a
    // "features" array.
    data = std::move(parsed);
}

void VL_AirspaceFile::instantiateAirspaces() {
    plat::logInfo("Instantiating Airspaces");
    VL_AirspaceCtrl* ctrl = controller();
    if (!ctrl || !data || !data->is_object()) return;
    auto featuresIt = data->find("features");
    if (featuresIt == data->end() || !featuresIt->is_array()) return;

    // Without a filter, bases from 0 to 10000 m are built.
    int lo = 0, hi = static_cast<int>(kUnlimitedMetres);
    if (const plat::ui::RangeSlider* filter = ctrl->altitudeFilter.get()) {
        lo = filter->valueMin();
        hi = filter->valueMax();
    }
    plat::World& world = ctrl->sceneObject().world();
    // Raised before any skip, so the number in the log is the feature's position in the stored
    // list, counted from 1.
    std::size_t index = 0;
    for (const auto& feature : *featuresIt) {
        ++index;
        if (!feature.is_object()) continue;
        const nlohmann::ordered_json props = feature.value("properties", nlohmann::ordered_json::object());
        const std::string name = textOf(props, "name"), cls = textOf(props, "class");
        const std::string lower = textOf(props, "lowerLimit"), upper = textOf(props, "upperLimit");
        const auto top = getAltitudeFromString(upper, true);
        const auto base = getAltitudeFromString(lower, false);
        if (!top || !base) {
            plat::logWarningF("Airspace \"{}\" ({}) skipped: unreadable limits (base \"{}\", top \"{}\")",
                              name, AirspaceClassName, lower, upper);
            continue;
        }
        // Only the base is compared, so a volume may reach above the filter. With a range of 0 to
        // 3000, a base of FL95 (2895.6 m) is built and one of FL100 (3048 m) is not.
        if (!(static_cast<float>(lo) <= *base && *base <= static_cast<float>(hi))) continue;
        const std::string label = name + " - " + cls + " | Base : " + lower + " Top : " + upper;
        // A std::exception is caught per feature, so one that cannot be built does not stop those
        // after it.
        try {
            plat::SceneObject* obj =
                world.instantiate(VL_AirSpaceMeshGenerator::kTemplateName, &ctrl->sceneObject());
            VL_AirSpaceMeshGenerator* gen = obj ? obj->getComponent<VL_AirSpaceMeshGenerator>() : nullptr;
            if (!gen) {
                plat::logErrorF("The \"{}\" template carries no mesh generator",
                                VL_AirSpaceMeshGenerator::kTemplateName);
                // The object is already in the scene, so it is removed. The loop ends because the
                // later features would use the same template.
                if (obj) plat::destroy(obj);
                return;
            }
            // A feature without a geometry passes the text "null" to the generator.
            const auto geometry = feature.value("geometry", nlohmann::ordered_json());
            gen->loadAirspace(geometry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                              *top, *base, material, label, ctrl->instantiatedAirspaces);
        } catch (const std::exception& e) {
            plat::logErrorF("Airspace \"{}\" (feature {} of {}) not built: {}", name, index,
                            AirspaceClassName, e.what());
        }
    }
}
