#include "platform/storage/Preferences.h"

#include "platform/core/Log.h"
#include "platform/core/Shutdown.h"
#include "platform/core/World.h"
#include "platform/storage/DataFolder.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace plat {
namespace {

using Value = PreferenceValue;
using Values = PreferenceValues;

// The file holds one object per key naming its type, so that ints, floats and texts stay apart and
// floats keep NaN, infinities and -0 (written as shortest round-trip text):
//   {"FirstUse": {"int": 1}, "LastLat": {"float": "45.83"}, "LastLng": {"float": "nan"}, "name": {"string":
//   "x"}}
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

struct Attachment {
    World* world = nullptr;
    World::HookId hook = 0;
    Event<bool>::Id pauseListener = 0;
    Event<>::Id quitListener = 0;
    std::weak_ptr<void> alive; // owned by the frame hook only: expires with the world
    double dirtySince = -1;    // world real time when the timer first saw unsaved changes
};

struct Store {
    std::mutex saveMutex; // one writer at a time, so an older snapshot never lands after a newer one
    std::mutex m;         // the fields below
    Values values;
    bool loaded = false;
    std::uint64_t folderGeneration = 0;
    std::filesystem::path file;
    std::uint64_t changes = 0;      // bumped by every change
    std::uint64_t savedChanges = 0; // `changes` as of the last successful save

    std::mutex attachMutex;
    std::optional<Attachment> attached;
};

void flushIfDirty();

// Never destroyed: worlds and threads may still use the store during static destruction.
Store& store() {
    static Store* s = [] {
        auto* created = new Store;
        // The program's quit writes what its last completions changed.
        Shutdown::add(ShutdownStage::FlushFiles, "stored preferences", [] {
            flushIfDirty();
            return std::size_t{0};
        });
        return created;
    }();
    return *s;
}

std::string floatText(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, ec == std::errc() ? end : buf);
}

std::optional<float> parseFloatText(std::string_view s) {
    float f = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return f;
}

std::optional<Value> decodeEntry(const nlohmann::json& e) {
    if (!e.is_object() || e.size() != 1) return std::nullopt;
    auto it = e.begin();
    const nlohmann::json& v = it.value();
    if (it.key() == kInt) {
        if (v.is_number_integer()) {
            // Unsigned values above INT_MAX and negatives below INT_MIN are rejected, not wrapped.
            if (v.is_number_unsigned()) {
                auto u = v.get<std::uint64_t>();
                if (u <= static_cast<std::uint64_t>(INT_MAX)) return Value(static_cast<int>(u));
            } else {
                auto i = v.get<std::int64_t>();
                if (i >= INT_MIN && i <= INT_MAX) return Value(static_cast<int>(i));
            }
        }
    } else if (it.key() == kFloat) {
        if (v.is_string()) {
            if (auto f = parseFloatText(v.get_ref<const std::string&>())) return Value(*f);
        } else if (v.is_number()) { // a hand-edited file
            double d = v.get<double>();
            if (std::abs(d) <= std::numeric_limits<float>::max()) return Value(static_cast<float>(d));
        }
    } else if (it.key() == kString) {
        if (v.is_string()) return Value(v.get<std::string>());
    }
    return std::nullopt;
}

// Keeps a file that cannot be used whole beside it before a save replaces it: one copy, the latest.
// A file that cannot even be read is moved aside; one that was read is copied, so that its good
// entries stay on disk until the next save.
void keepDamagedFile(const std::filesystem::path& file, const std::string* readText) {
    std::filesystem::path kept = file;
    kept += Preferences::kDamagedSuffix;
    if (readText) {
        if (readText->empty()) return; // nothing to keep
        if (Status written = writeFileAtomic(kept, *readText); !written) {
            logErrorF("Damaged stored preferences could not be kept: {}", written.error().message);
            return;
        }
    } else {
        std::error_code ec;
        std::filesystem::rename(file, kept, ec);
        if (ec) {
            logErrorF("Damaged stored preferences \"{}\" could not be moved aside: {}", file.string(),
                      ec.message());
            return;
        }
    }
    logWarningF("The damaged stored preferences were kept as \"{}\"", kept.string());
}

Values loadFile(const std::filesystem::path& file) {
    Values values;
    auto read = readTextFile(file, kMaxSettingsFileBytes);
    if (!read && read.error().kind == ErrorKind::NotFound) return values;
    if (!read) {
        logErrorF("Stored preferences not read, starting empty: {}", read.error().message);
        keepDamagedFile(file, nullptr);
        return values;
    }
    ParsedPreferences parsed = parsePreferences(*read);
    if (!parsed.isObject) {
        logErrorF("Stored preferences \"{}\" are damaged, starting empty", file.string());
        keepDamagedFile(file, &*read);
        return values;
    }
    if (parsed.skipped > 0) {
        logErrorF("Stored preferences \"{}\": {} unreadable entries skipped", file.string(), parsed.skipped);
        keepDamagedFile(file, &*read);
    }
    return std::move(parsed.values);
}

// Loads (or reloads, after a change of data folder) with s.m held.
void ensureLoaded(Store& s) {
    const std::uint64_t generation = dataFolderGeneration();
    if (s.loaded && generation == s.folderGeneration) return;
    if (s.loaded && s.changes != s.savedChanges)
        logWarning("The data folder changed: unsaved preferences of the previous folder dropped");
    s.file = dataFolder() / Preferences::kFileName;
    s.values = loadFile(s.file);
    s.loaded = true;
    s.folderGeneration = generation;
    s.changes = s.savedChanges = 0;
}

bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) // bitwise: NaN equals itself, -0 differs from 0
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

void setValue(std::string_view key, Value v) {
    Store& s = store();
    std::lock_guard lock(s.m);
    ensureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(v));
    } else {
        if (sameValue(it->second, v)) return; // rewriting the same value every frame is free
        it->second = std::move(v);
    }
    ++s.changes;
}

template <typename T>
std::optional<T> getValue(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.m);
    ensureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

void flushIfDirty() {
    if (Preferences::hasUnsavedChanges()) (void)Preferences::save();
}

void timerTick(World& world) {
    Store& s = store();
    bool due = false;
    {
        std::lock_guard lock(s.attachMutex);
        if (!s.attached || s.attached->world != &world) return;
        Attachment& a = *s.attached;
        if (!Preferences::hasUnsavedChanges()) {
            a.dirtySince = -1;
            return;
        }
        const double now = world.realtimeSinceStartup();
        if (a.dirtySince < 0) {
            a.dirtySince = now;
        } else if (now - a.dirtySince >= Preferences::kFlushIntervalSeconds) {
            due = true;
            a.dirtySince = -1; // a failed save or new changes start a new interval, not a retry per frame
        }
    }
    if (due) (void)Preferences::save();
}

} // namespace

ParsedPreferences parsePreferences(std::string_view text) {
    ParsedPreferences out;
    auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return out;
    out.isObject = true;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (auto v = decodeEntry(it.value()))
            out.values.insert_or_assign(it.key(), std::move(*v));
        else
            ++out.skipped;
    }
    return out;
}

std::string encodePreferences(const PreferenceValues& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        nlohmann::json e = nlohmann::json::object();
        if (const int* i = std::get_if<int>(&value))
            e[kInt] = *i;
        else if (const float* f = std::get_if<float>(&value))
            e[kFloat] = floatText(*f);
        else
            e[kString] = std::get<std::string>(value);
        doc[key] = std::move(e);
    }
    // Bytes that are not UTF-8 become U+FFFD instead of making the whole file unwritable.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int Preferences::getInt(std::string_view key, int defaultValue) {
    return getValue<int>(key).value_or(defaultValue);
}

float Preferences::getFloat(std::string_view key, float defaultValue) {
    return getValue<float>(key).value_or(defaultValue);
}

std::string Preferences::getString(std::string_view key, std::string_view defaultValue) {
    if (auto v = getValue<std::string>(key)) return std::move(*v);
    return std::string(defaultValue);
}

void Preferences::setInt(std::string_view key, int value) {
    setValue(key, Value(value));
}
void Preferences::setFloat(std::string_view key, float value) {
    setValue(key, Value(value));
}
void Preferences::setString(std::string_view key, std::string_view value) {
    setValue(key, Value(std::string(value)));
}

bool Preferences::hasKey(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.m);
    ensureLoaded(s);
    return s.values.find(key) != s.values.end();
}

void Preferences::deleteKey(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.m);
    ensureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    ++s.changes;
}

void Preferences::deleteAll() {
    Store& s = store();
    std::lock_guard lock(s.m);
    ensureLoaded(s);
    if (s.values.empty()) return;
    s.values.clear();
    ++s.changes;
}

bool Preferences::hasUnsavedChanges() {
    Store& s = store();
    std::lock_guard lock(s.m);
    return s.loaded && s.folderGeneration == dataFolderGeneration() && s.changes != s.savedChanges;
}

Status Preferences::save() {
    Store& s = store();
    std::lock_guard saving(s.saveMutex);
    std::string text;
    std::filesystem::path file;
    std::uint64_t changes = 0, generation = 0;
    {
        std::lock_guard lock(s.m);
        ensureLoaded(s);
        text = encodePreferences(s.values);
        file = s.file;
        changes = s.changes;
        generation = s.folderGeneration;
    }
    Status written = writeFileAtomic(file, text);
    if (!written) {
        logErrorF("Stored preferences not saved: {}", written.error().message);
        return written;
    }
    std::lock_guard lock(s.m);
    if (s.folderGeneration == generation && changes > s.savedChanges) s.savedChanges = changes;
    return {};
}

void Preferences::attachTo(World& world) {
    detach();
    auto alive = std::make_shared<int>(0);
    Attachment a;
    a.world = &world;
    a.alive = alive;
    a.pauseListener = world.pauseChanged().addListener([](bool paused) {
        if (paused) flushIfDirty();
    });
    a.quitListener = world.quitting().addListener([] { flushIfDirty(); });
    a.hook = world.addFrameHook(FramePhase::EndOfFrame, [alive, w = &world] { timerTick(*w); });
    Store& s = store();
    std::lock_guard lock(s.attachMutex);
    s.attached = a;
}

void Preferences::detach() {
    Store& s = store();
    std::optional<Attachment> a;
    {
        std::lock_guard lock(s.attachMutex);
        a.swap(s.attached);
    }
    if (!a || a->alive.expired()) return; // the world is gone, and its hooks with it
    a->world->removeFrameHook(a->hook);
    a->world->pauseChanged().removeListener(a->pauseListener);
    a->world->quitting().removeListener(a->quitListener);
}

void Preferences::resetForTests() {
    detach();
    Store& s = store();
    std::lock_guard saving(s.saveMutex);
    std::lock_guard lock(s.m);
    s.values.clear();
    s.loaded = false;
    s.changes = s.savedChanges = 0;
}

} // namespace plat
