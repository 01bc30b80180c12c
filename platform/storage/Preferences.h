#pragma once
// Stored preferences: a process-wide store of typed values (32-bit int, 32-bit float, text) by key,
// kept in memory and written to "prefs.json" in the data folder.
//
// Reads and writes cost no I/O: the file is read on first use, and written by save(), and, once the
// store is attached to a world, when the app pauses or quits and every kFlushIntervalSeconds of real
// time while there are unsaved changes, and last at the program's quit, after every other completion
// (ShutdownStage::FlushFiles). The file is replaced atomically, so a crash leaves the previous
// complete file. A damaged file is logged and read as an empty store (its readable entries kept);
// the damaged file itself is first kept beside it as "prefs.json.damaged" (one copy, the latest),
// so the next save loses nothing for good. A file that is not a regular file or is larger than
// kMaxSettingsFileBytes counts as damaged.
//
// Every function is safe from any thread. When the data folder changes, the store reads the new
// folder's file on next use; changes not yet saved are dropped (with a warning).
#include "platform/storage/Files.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace plat {

class World;

// The text of "prefs.json", read and written by the store below; pure functions, any thread.
using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;
struct ParsedPreferences {
    PreferenceValues values;
    bool isObject = false; // false: not JSON or not an object, nothing read
    int skipped = 0;       // entries that are not one typed value
};
ParsedPreferences parsePreferences(std::string_view text);
std::string encodePreferences(const PreferenceValues& values);

class Preferences {
public:
    static constexpr std::string_view kFileName = "prefs.json";
    static constexpr std::string_view kDamagedSuffix = ".damaged";
    static constexpr double kFlushIntervalSeconds = 5.0;

    // A missing key, or a key holding another type, reads as the default. NaN and infinities are
    // stored as such.
    static int getInt(std::string_view key, int defaultValue = 0);
    static float getFloat(std::string_view key, float defaultValue = 0.f);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    // Replaces the key's value, whatever type it held.
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);

    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Writes the file now. Fails (also logged) when the file cannot be written; the changes then stay
    // unsaved and the timer tries again.
    static Status save();
    static bool hasUnsavedChanges();

    // Flushes on the world's pause and quit events and on a timer run at the end of its frames.
    // Attaching again moves the store to the new world. A world destroyed while attached is fine.
    // Main thread.
    static void attachTo(World& world);
    static void detach();

    // Detaches and forgets all values, saved or not; the next use reads the current data folder's file.
    static void resetForTests();
};

} // namespace plat
