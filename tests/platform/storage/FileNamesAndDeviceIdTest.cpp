/*
 * Checks which names are accepted as a single path component, how a refusal is logged, and how the
 * device id is made and kept. The id tests work in a temporary data folder, where the first call
 * writes the id to a file and later calls return the same text.
 */
#include "platform/storage/DeviceIdentifier.h"
#include "platform/storage/SafeFileName.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace std::string_literals;

TEST(SafeFileNameTest, RefusesNamesThatAreNotExactlyOnePathComponent) {
    struct Case {
        std::string name;
        bool safe;
    };
    // The s suffix keeps the zero byte inside the string. Without it "a\0b" would end at the zero
    // and be tested as plain "a".
    const Case cases[] = {
        {"3f2a-9c", true}, {"a.b", true},    {"...", true}, // an ordinary name, not a parent reference
        {".hidden", true}, {"", false},      {".", false},    {"..", false},    {"a/b", false},
        {"/abs", false},   {"../up", false}, {"a\\b", false}, {"a\0b"s, false}, {"\0"s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::isSafeFileName(c.name), c.safe) << '"' << c.name << '"';
}

TEST(SafeFileNameTest, RefusalIsLoggedWithTheNameMadePrintable) {
    vtest::LogCapture logs;
    EXPECT_TRUE(plat::checkFileName("abc", "record id"));
    EXPECT_TRUE(logs.lines().empty());
    EXPECT_FALSE(plat::checkFileName("x\0../y"s, "record id"));
    EXPECT_TRUE(logs.contains("record id"));
    // The zero byte appears as the four characters \x00, so the log shows the full name.
    EXPECT_TRUE(logs.contains("x\\x00../y"));
}

TEST(DeviceIdentifierTest, MadeOnceAndKeptInTheDataFolder) {
    vtest::TempDataFolder folder;
    const std::string id = plat::deviceUniqueIdentifier();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(plat::deviceUniqueIdentifier(), id);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "device-id"));

    // A damaged file is replaced by a fresh id.
    std::ofstream(folder.path() / "device-id") << "not an id";
    const std::string fresh = plat::deviceUniqueIdentifier();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, "not an id");
    EXPECT_EQ(plat::deviceUniqueIdentifier(), fresh);
}

TEST(DeviceIdentifierTest, AnotherInstallationGetsAnotherId) {
    std::string first, second;
    {
        // This folder's scope ends before the next one begins, so the second call finds no stored
        // id and has to make its own.
        vtest::TempDataFolder folder;
        first = plat::deviceUniqueIdentifier();
    }
    {
        vtest::TempDataFolder folder;
        second = plat::deviceUniqueIdentifier();
    }
    EXPECT_NE(first, second);
}
