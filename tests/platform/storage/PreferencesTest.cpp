/*
 * Exercises the static preference store end to end, and its text format through parsePreferences
 * and encodePreferences. The fixture gives each test its own data folder and clears the store's
 * memory before and after it. Many tests set values, save, call restart() and read again, which
 * forces a load of prefs.json. That load happens at the first read, so a LogCapture meant to see
 * its messages has to exist before that read. The timing tests attach the store to the harness
 * world and step frames; a pause, a quit or a five-second timer then triggers the save.
 */
#include "platform/storage/Preferences.h"

#include "platform/core/Core.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/TestFifo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

using namespace plat;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The store is static and outlives a test, so it is reset on both sides: values left by an earlier
// test must not leak in, and values pointing at this folder must not leak out.
struct PreferencesTest : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;

    void SetUp() override { Preferences::resetForTests(); }
    void TearDown() override { Preferences::resetForTests(); }

    fs::path file() const { return folder.path() / "prefs.json"; }
    fs::path damaged() const { return folder.path() / "prefs.json.damaged"; }
    bool fileExists() const { return fs::exists(file()); }
    // A missing or unreadable file gives an empty string, so a search in the result cannot tell
    // "no file" from "file without that key". Tests that depend on the difference check
    // fileExists() as well.
    std::string fileText() const {
        auto text = readTextFile(file());
        return text ? *text : std::string();
    }
    // Drops memory so the next read comes from the file, as after a restart.
    void restart() { Preferences::resetForTests(); }
    // Runs frames until `seconds` of real time have passed since the harness started.
    void runUntil(double seconds) {
        // The clock is a sum of frame times in floating point. The small tolerance keeps a sum
        // that lands a hair below the target from costing one more frame.
        while (h.world().realtimeSinceStartup() < seconds - 1e-9)
            h.step();
    }
};

constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

// Values are read back by comparing bits where == would be too weak: -0.f == 0.f is true, so a
// lost sign would pass unnoticed.
TEST_F(PreferencesTest, EveryTypeSurvivesTheFileExactly) {
    // The list covers the ends of the float range: the smallest normal and the smallest subnormal
    // number, the largest finite ones and both infinities. 0.1f and 45.8326f have no exact binary
    // form, so they come back identical only if enough digits are written.
    const float floats[] = {0.f,
                            -0.f,
                            1.5f,
                            0.1f,
                            -123.456f,
                            45.8326f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            kInf,
                            -kInf};
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN};
    // The explicit length 10 keeps the embedded NUL: 3 letters, the NUL, 6 letters. Built from the
    // literal alone, the string would end after "nul".
    const std::string strings[] = {"", "plain", "Zoë, Ça, Ålesund, 日本, 🏔",
                                   "quote \" backslash \\ tab\t nl\n", std::string("nul\0inside", 10)};
    // The index makes the key, f0 to f11, and the read loop after the restart builds the same
    // keys, so a value can be checked against its place in the array.
    for (std::size_t i = 0; i < std::size(floats); ++i)
        Preferences::setFloat("f" + std::to_string(i), floats[i]);
    // NaN is kept out of the array because its payload bits need not survive, and NaN compares
    // unequal to itself. It is checked with isnan instead.
    Preferences::setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    for (std::size_t i = 0; i < std::size(ints); ++i)
        Preferences::setInt("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i)
        Preferences::setString("s" + std::to_string(i), strings[i]);
    Preferences::setString("Schlüssel ✓", "key with non-ASCII");
    ASSERT_THAT(Preferences::save(), vtest::IsOk());

    // Strict JSON (no NaN literals), and every entry carries its type.
    auto doc = nlohmann::json::parse(fileText(), nullptr, false);
    // With exceptions turned off, a parse failure gives a discarded value. Checking it first stops
    // the test before the lookups below work on something that is not an object.
    ASSERT_FALSE(doc.is_discarded()) << fileText();
    EXPECT_TRUE(doc["nan"].contains("float"));
    EXPECT_TRUE(doc["i0"].contains("int"));
    EXPECT_TRUE(doc["s0"].contains("string"));

    restart();
    // The default 7.f is not among the stored floats, so a key that went missing in the file shows
    // up as a mismatch and cannot pass by luck. The int and string loops choose their defaults the
    // same way.
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Preferences::getFloat("f" + std::to_string(i), 7.f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    EXPECT_TRUE(std::isnan(Preferences::getFloat("nan", 7.f)));
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(Preferences::getInt("i" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(Preferences::getString("s" + std::to_string(i), "dflt"), strings[i]);
    EXPECT_EQ(Preferences::getString("Schlüssel ✓"), "key with non-ASCII");
}

TEST_F(PreferencesTest, MissingKeysAndOtherTypesReadAsTheDefault) {
    Preferences::setInt("count", 3);
    Preferences::setFloat("ratio", 2.5f);
    Preferences::setString("name", "12"); // text that looks like a number stays text
    // The save and restart at the end of the first pass empty the memory, so the second pass runs
    // the same checks on what the file holds. This catches a type that is right in memory but lost
    // in the text.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "from the file");
        EXPECT_EQ(Preferences::getInt("missing", 9), 9);
        EXPECT_EQ(Preferences::getFloat("missing", 9.5f), 9.5f);
        EXPECT_EQ(Preferences::getString("missing", "d"), "d");
        // Numbers are not converted between types: the int 3 read as a float gives the default -1,
        // not 3. The same holds for 2.5 read as an int and the text "12" read as either number.
        EXPECT_EQ(Preferences::getFloat("count", -1.f), -1.f);
        EXPECT_EQ(Preferences::getString("count", "d"), "d");
        EXPECT_EQ(Preferences::getInt("ratio", -1), -1);
        EXPECT_EQ(Preferences::getInt("name", -1), -1);
        EXPECT_EQ(Preferences::getFloat("name", -1.f), -1.f);
        EXPECT_EQ(Preferences::getInt("count"), 3);
        EXPECT_EQ(Preferences::getFloat("ratio"), 2.5f);
        EXPECT_EQ(Preferences::getString("name"), "12");
        ASSERT_THAT(Preferences::save(), vtest::IsOk());
        restart();
    }
}

TEST_F(PreferencesTest, HasDeleteAndTypeChangesPersist) {
    Preferences::setInt("a", 1);
    Preferences::setInt("b", 2);
    Preferences::setFloat("c", 3.f);
    EXPECT_TRUE(Preferences::hasKey("a"));
    // Keys are case-sensitive: "a" exists, "A" does not.
    EXPECT_FALSE(Preferences::hasKey("A"));
    Preferences::setString("b", "now text"); // a set of another type replaces the value
    EXPECT_EQ(Preferences::getInt("b", -1), -1);
    Preferences::deleteKey("a");
    // Deleting an absent key has to be harmless; the save that follows must still succeed.
    Preferences::deleteKey("never there");
    EXPECT_FALSE(Preferences::hasKey("a"));
    ASSERT_THAT(Preferences::save(), vtest::IsOk());

    restart();
    EXPECT_FALSE(Preferences::hasKey("a"));
    EXPECT_EQ(Preferences::getString("b"), "now text");
    EXPECT_EQ(Preferences::getFloat("c"), 3.f);
    // Deleting everything changes memory at once, but the file keeps the old entries until the
    // save. The restart after it proves that the removal itself was written, and not only new
    // values.
    Preferences::deleteAll();
    EXPECT_FALSE(Preferences::hasKey("c"));
    ASSERT_THAT(Preferences::save(), vtest::IsOk());
    restart();
    EXPECT_FALSE(Preferences::hasKey("b"));
    EXPECT_FALSE(Preferences::hasKey("c"));
}

TEST_F(PreferencesTest, WritesWaitForPauseAndQuit) {
    Preferences::attachTo(h.world());
    // Two seconds stay under the five-second timer, so a file here would mean that setting a value
    // writes by itself.
    for (int i = 0; i < 120; ++i) { // two seconds of a camera writing its pose every frame
        Preferences::setFloat("LastLat", 45.f + static_cast<float>(i) * 0.001f);
        h.step();
    }
    EXPECT_FALSE(fileExists());
    EXPECT_TRUE(Preferences::hasUnsavedChanges());

    // The save has to be finished when setPaused returns, because the next line looks for the file
    // without stepping a frame.
    h.world().setPaused(true);
    ASSERT_TRUE(fileExists());
    EXPECT_FALSE(Preferences::hasUnsavedChanges());
    restart();
    // The last turn of the loop has i = 119, so the value is 45 + 0.119 = 45.119. An earlier one
    // would mean that the pause saved an outdated pose.
    EXPECT_FLOAT_EQ(Preferences::getFloat("LastLat"), 45.119f);

    Preferences::attachTo(h.world());
    h.world().setPaused(false);
    Preferences::setInt("FirstUse", 1);
    // Ten frames are about a sixth of a second, too short for the timer. The file already exists
    // from the pause, so its text is searched for the key.
    h.step(10);
    EXPECT_EQ(fileText().find("FirstUse"), std::string::npos);
    h.world().quit();
    EXPECT_NE(fileText().find("FirstUse"), std::string::npos);
}

TEST_F(PreferencesTest, TimerFlushesOnlyWhenThereAreChanges) {
    Preferences::attachTo(h.world());
    Preferences::setFloat("LastZoom", 8000.f);
    // The checks sit on both sides of the five-second mark, 4.9 and 5.2, which leaves room for the
    // length of a frame while still pinning the delay.
    runUntil(4.9);
    EXPECT_FALSE(fileExists());
    runUntil(5.2);
    ASSERT_TRUE(fileExists());

    // Clean: nothing is written, even while the same value is set every frame.
    fs::remove(file());
    // 720 frames are twelve seconds, more than two timer periods. The file was removed first, so
    // any write at all would bring it back; setting an equal value must therefore not count as a
    // change.
    for (int i = 0; i < 60 * 12; ++i) {
        Preferences::setFloat("LastZoom", 8000.f);
        h.step();
    }
    EXPECT_FALSE(fileExists());

    // A new change is written about five seconds after it was made.
    const double changedAt = h.world().realtimeSinceStartup();
    // The delay runs from the change, not from a fixed beat. The change comes at about 5.2 + 12 =
    // 17.2 seconds; a timer ticking at 5, 10, 15 and 20 would write after 2.8 seconds and fail the
    // check at 4.9.
    Preferences::setFloat("LastZoom", 9000.f);
    runUntil(changedAt + 4.9);
    EXPECT_FALSE(fileExists());
    runUntil(changedAt + 5.2);
    ASSERT_TRUE(fileExists());
    restart();
    EXPECT_EQ(Preferences::getFloat("LastZoom"), 9000.f);
}

TEST_F(PreferencesTest, DetachedOrDestroyedWorldsDoNotFlush) {
    Preferences::attachTo(h.world());
    Preferences::detach();
    Preferences::setInt("x", 1);
    // Six seconds go past the timer and the pause adds the second trigger, so the missing file
    // shows that detaching cut off both.
    h.step(60 * 6);
    h.world().setPaused(true);
    EXPECT_FALSE(fileExists());

    {
        // This harness is destroyed at the end of the block with no detach before it, which leaves
        // the store to cope with a world that is gone.
        vtest::SceneHarness other; // a world that ends while the store is attached to it
        Preferences::attachTo(other.world());
        other.step(2);
    }
    Preferences::detach(); // must not touch the ended world
    Preferences::attachTo(h.world());
    // The world is still paused from above. It has to resume first, so that the next call is a
    // real change to paused and can trigger the save of "x".
    h.world().setPaused(false);
    h.world().setPaused(true);
    EXPECT_TRUE(fileExists());
}

TEST_F(PreferencesTest, CrashDuringSaveKeepsThePreviousFile) {
    Preferences::setFloat("LastLat", 45.5f);
    Preferences::setFloat("LastLng", 6.25f);
    ASSERT_THAT(Preferences::save(), vtest::IsOk());
    const std::string before = fileText();

    Preferences::setFloat("LastLat", -10.f);
    Preferences::setString("name", std::string(1000, 'x'));
    // The hook makes the next atomic write stop partway, as a dying process would. It must be set
    // after the first good save, or there would be no previous file to keep.
    testhooks::crashNextAtomicWrite();
    vtest::LogCapture logs;
    EXPECT_FALSE(Preferences::save().ok());
    EXPECT_TRUE(logs.contains("not saved"));
    // A failed save leaves the changes marked as unsaved, so a later save still has something to
    // write.
    EXPECT_TRUE(Preferences::hasUnsavedChanges());
    EXPECT_EQ(fileText(), before);

    restart(); // the process died: the previous values load, the stray temporary file is ignored
    EXPECT_EQ(Preferences::getFloat("LastLat"), 45.5f);
    EXPECT_EQ(Preferences::getFloat("LastLng"), 6.25f);
    EXPECT_FALSE(Preferences::hasKey("name"));
    // The capture was opened before the failed save and is still running, so it also covers the
    // load after the restart: falling back to the previous file must not be reported as damage.
    EXPECT_FALSE(logs.contains("damaged"));
}

TEST_F(PreferencesTest, DamagedFilesLoadAsEmptyWithALogLine) {
    Preferences::setFloat("LastLat", 45.5f);
    Preferences::setString("name", "Zoë");
    ASSERT_THAT(Preferences::save(), vtest::IsOk());
    const std::string good = fileText();

    // The cases fail in different ways: a file cut in half, an empty one, valid JSON that is not
    // an object, bytes that are not UTF-8, and an object lacking its last brace. In the last one
    // the LastLat entry looks complete, yet nothing is salvaged from it.
    const std::string cases[] = {
        good.substr(0, good.size() / 2),      "", "[1, 2]", "null", "\xff\xfe garbage",
        "{\"LastLat\": {\"float\": \"45.5\"}"};
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        // The text is written around the store, and the restart then makes the store read it.
        // Without the restart the values still in memory would answer.
        ASSERT_THAT(writeFileAtomic(file(), text), vtest::IsOk());
        restart();
        vtest::LogCapture logs;
        EXPECT_FALSE(Preferences::hasKey("LastLat"));
        EXPECT_FALSE(Preferences::hasKey("name"));
        EXPECT_TRUE(logs.contains("damaged"));
    }

    // Bad entries are skipped one by one; the good ones stay.
    ASSERT_THAT(writeFileAtomic(file(), std::string_view(R"({
        "ok": {"int": 3}, "edited": {"float": 2.5},
        "text": {"int": "x"}, "huge": {"int": 3000000000}, "two": {"int": 1, "float": "2"},
        "bare": 5, "unknown": {"double": 1}, "badfloat": {"float": "1e99"}, "suffix": {"float": "1.5x"}
    })")),
                vtest::IsOk());
    restart();
    vtest::LogCapture logs;
    EXPECT_EQ(Preferences::getInt("ok"), 3);
    EXPECT_EQ(Preferences::getFloat("edited"), 2.5f);
    // Each entry breaks one rule: "x" is not a number, 3000000000 exceeds INT_MAX (2147483647),
    // "two" names two types, 5 has no type, "double" is not a known type, 1e99 is beyond the
    // largest float (about 3.4e38), and "1.5x" has text after the number.
    for (const char* bad : {"text", "huge", "two", "bare", "unknown", "badfloat", "suffix"})
        EXPECT_FALSE(Preferences::hasKey(bad)) << bad;
    // Nine entries minus "ok" and "edited" leaves seven. "edited" counts as good because a float
    // may also be a plain JSON number, as someone editing by hand would write it.
    EXPECT_TRUE(logs.contains("7 unreadable entries"));

    // The next save writes a sound file again.
    ASSERT_THAT(Preferences::save(), vtest::IsOk());
    restart();
    EXPECT_EQ(Preferences::getInt("ok"), 3);
}

TEST(PreferencesText, ReadsTypedEntriesAndCountsTheOthers) {
    // isObject separates a damaged text from a sound but empty one: "{}" gives true with no
    // values, "[1]" gives false. Entries are counted as skipped only inside an object, so a text
    // that fails as a whole reports 0.
    struct Case {
        std::string_view text;
        bool isObject;
        std::size_t values;
        int skipped;
    };
    const Case cases[] = {
        {"", false, 0, 0},
        {"[1]", false, 0, 0},
        {"{\"a\": {\"int\": 1}", false, 0, 0},
        {"{}", true, 0, 0},
        {R"({"a": {"int": 1}, "b": {"float": "nan"}, "c": {"string": ""}})", true, 3, 0},
        {R"({"a": {"int": 1.5}, "b": {"float": true}, "c": {}, "d": {"int": 1, "string": "x"}})", true, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedPreferences parsed = parsePreferences(c.text);
        EXPECT_EQ(parsed.isObject, c.isObject);
        EXPECT_EQ(parsed.values.size(), c.values);
        EXPECT_EQ(parsed.skipped, c.skipped);
    }
}

TEST(PreferencesText, WhatIsWrittenReadsBackWhole) {
    // 1e-45f rounds to the smallest subnormal float, where too few digits would read back as zero.
    // The empty key and the key with a quote test the escaping of names, not just of values.
    const PreferenceValues values = {{"i", INT_MIN},        {"f", -0.f},  {"inf", -kInf},
                                     {"tiny", 1e-45f},      {"s", "Zoë"}, {"", "empty key"},
                                     {"quote\"key", "a\nb"}};
    const ParsedPreferences back = parsePreferences(encodePreferences(values));
    ASSERT_TRUE(back.isObject);
    EXPECT_EQ(back.skipped, 0);
    ASSERT_EQ(back.values.size(), values.size());
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(back.values.contains(key));
        const PreferenceValue& read = back.values.at(key);
        // The variant's index is its type, so an int that came back as a float fails here, before
        // the values are compared. Floats are then compared by bits to keep the sign of -0.f.
        ASSERT_EQ(read.index(), value.index());
        if (const float* f = std::get_if<float>(&value))
            EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(read)), std::bit_cast<std::uint32_t>(*f));
        else
            EXPECT_EQ(read, value);
    }
}

TEST_F(PreferencesTest, ADamagedFileIsKeptBesideTheNewOne) {
    // Whole damage: nothing loads, and the next save (at quit, say) would replace every key.
    const std::string garbage = "{\"LastLat\": {\"float\": \"45.5\"}, \"name\": {\"str";
    ASSERT_THAT(writeFileAtomic(file(), garbage), vtest::IsOk());
    {
        vtest::LogCapture logs;
        EXPECT_FALSE(Preferences::hasKey("LastLat"));
        EXPECT_TRUE(logs.contains("damaged"));
        EXPECT_TRUE(logs.contains("prefs.json.damaged"));
    }
    // The copy must equal the damaged file byte for byte, since it is what remains of the old
    // values once a save replaces the file.
    EXPECT_EQ(readTextFile(damaged()).value(), garbage);
    Preferences::setInt("FirstUse", 0);
    ASSERT_THAT(Preferences::save(), vtest::IsOk());
    EXPECT_EQ(readTextFile(damaged()).value(), garbage) << "the copy outlives the save";
    restart();
    EXPECT_EQ(Preferences::getInt("FirstUse", 1), 0);

    // A sound file makes no copy; partial damage copies the file as it was, and keeps it in place
    // too, so the good entries are on disk whether or not anything is saved.
    fs::remove(damaged());
    restart();
    EXPECT_EQ(Preferences::getInt("FirstUse", 1), 0);
    EXPECT_FALSE(fs::exists(damaged()));
    const std::string partly = R"({"FirstUse": {"int": 0}, "LastZoom": {"int": "x"}})";
    ASSERT_THAT(writeFileAtomic(file(), partly), vtest::IsOk());
    restart();
    EXPECT_EQ(Preferences::getInt("FirstUse", 1), 0);
    EXPECT_EQ(readTextFile(damaged()).value(), partly);
    EXPECT_EQ(fileText(), partly);

    // One copy: a later damage replaces it.
    ASSERT_THAT(writeFileAtomic(file(), std::string_view("[]")), vtest::IsOk());
    restart();
    // This read triggers the load, and with it the copy examined on the next line.
    EXPECT_FALSE(Preferences::hasKey("FirstUse"));
    EXPECT_EQ(readTextFile(damaged()).value(), "[]");
    // Counting names that contain "damaged" would also find numbered or dated copies, so a total
    // of 1 proves that the latest damage replaced the earlier copy.
    std::size_t copies = 0;
    for (const auto& e : fs::directory_iterator(folder.path()))
        copies += e.path().filename().string().find("damaged") != std::string::npos;
    EXPECT_EQ(copies, 1u);
}

TEST_F(PreferencesTest, APipeADeviceOrAHugeFileIsRefusedAtOnceAndMovedAside) {
    {
        vtest::TestFifo fifo(file());
        vtest::LogCapture logs;
        // Without a writer the old store waited here for ever.
        EXPECT_FALSE(fifo.returnsWithin(5s, [] { return Preferences::hasKey("x"); }));
        EXPECT_TRUE(logs.contains("pipe"));
        EXPECT_TRUE(logs.contains("prefs.json.damaged"));
        Preferences::setInt("x", 1);
        ASSERT_THAT(Preferences::save(), vtest::IsOk());
        // The pipe was moved away by the load, so the save creates an ordinary file at that path
        // and does not write into the pipe.
        EXPECT_TRUE(fs::is_regular_file(file()));
        restart();
        EXPECT_EQ(Preferences::getInt("x"), 1);
    }
    fs::remove(file());
    fs::remove(damaged());
    // Reading /dev/zero has no end, and a device reports no useful size, so a size limit checked
    // beforehand would not stop it. The kind of file has to be checked through the link.
    fs::create_symlink("/dev/zero", file());
    restart();
    {
        vtest::LogCapture logs;
        EXPECT_FALSE(Preferences::hasKey("x"));
        EXPECT_TRUE(logs.contains("device"));
    }
    // is_symlink looks at the link itself: the link was renamed, and the device it points to was
    // left alone.
    EXPECT_TRUE(fs::is_symlink(damaged()));

    // Bigger than the cap: not read, but kept whole for whoever wants it back.
    fs::remove(damaged());
    fs::remove(file());
    { std::ofstream(file()) << "{"; }
    // Growing the file this way fills it with zeros without writing them one by one. One byte over
    // the cap tests the limit at its edge.
    fs::resize_file(file(), kMaxSettingsFileBytes + 1);
    restart();
    {
        vtest::LogCapture logs;
        EXPECT_FALSE(Preferences::hasKey("x"));
        EXPECT_TRUE(logs.contains("larger than"));
    }
    EXPECT_EQ(fs::file_size(damaged()), kMaxSettingsFileBytes + 1);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(PreferencesTest, TextThatIsNotUtf8DoesNotBlockSaving) {
    // The byte E9 alone is not valid UTF-8, and a strict JSON writer would refuse the whole
    // document, taking "other" down with it.
    Preferences::setString("raw", "caf\xe9");
    Preferences::setInt("other", 5);
    ASSERT_THAT(Preferences::save(), vtest::IsOk());
    restart();
    EXPECT_EQ(Preferences::getInt("other"), 5);
    EXPECT_EQ(Preferences::getString("raw"), "caf\xef\xbf\xbd"); // the bad byte became U+FFFD
}

TEST_F(PreferencesTest, NewDataFolderReadsItsOwnFile) {
    Preferences::setInt("k", 1);
    ASSERT_THAT(Preferences::save(), vtest::IsOk());
    {
        // Creating the inner folder makes it the current data folder. The store has to notice the
        // change by itself, as no reset is called before the next read.
        vtest::TempDataFolder other;
        EXPECT_FALSE(Preferences::hasKey("k"));
        Preferences::setInt("k", 2);
        ASSERT_THAT(Preferences::save(), vtest::IsOk());
        EXPECT_TRUE(fs::exists(other.path() / "prefs.json"));
        Preferences::setInt("k", 3); // unsaved when the folder changes: dropped
        setDataFolder(folder.path());
        // The dropped change is reported at the next use of the store, not by setDataFolder, so
        // the capture can start here.
        vtest::LogCapture logs;
        EXPECT_EQ(Preferences::getInt("k"), 1);
        EXPECT_TRUE(logs.contains("dropped"));
    }
    setDataFolder(folder.path()); // the inner folder's end reset it to the default
}

TEST_F(PreferencesTest, ConcurrentUseFromSeveralThreads) {
    // Eight threads write 500 keys each, 4000 in total, and each saves at i = 0, 100, 200, 300 and
    // 400, so saves overlap with writes from other threads.
    constexpr int kThreads = 8, kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) {
                Preferences::setInt("t" + std::to_string(t) + "_" + std::to_string(i), i);
                Preferences::setFloat("shared", static_cast<float>(i));
                (void)Preferences::getFloat("shared");
                if (i % 100 == 0) {
                    EXPECT_THAT(Preferences::save(), vtest::IsOk());
                }
            }
        });
    for (auto& th : threads)
        th.join();
    ASSERT_THAT(Preferences::save(), vtest::IsOk());
    restart();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(Preferences::getInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
    // Each thread sets "shared" in rising order and ends with 499, so whichever thread comes last,
    // the final value is 499.
    EXPECT_EQ(Preferences::getFloat("shared"), static_cast<float>(kPerThread - 1));
}
