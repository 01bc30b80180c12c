#include "platform/storage/Files.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/TestFifo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace std::chrono_literals;

using namespace plat;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> folderEntries(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

struct FilesTest : ::testing::Test {
    vtest::TempDataFolder folder;
    fs::path at(const std::string& rel) const { return folder.path() / rel; }
};

} // namespace

TEST_F(FilesTest, WritesReplacesAndReadsBackExactly) {
    const std::string binary("a\0b\xff\n\r", 6);
    const fs::path p = at("deep/er/file.bin");
    ASSERT_EQ(writeFileAtomic(p, std::string_view("first version, longer than the second")), std::nullopt);
    ASSERT_EQ(writeFileAtomic(p, binary), std::nullopt); // parents existed; the file is replaced

    auto text = readTextFile(p);
    ASSERT_TRUE(text.ok()) << text.error;
    EXPECT_EQ(text.data, binary);
    auto bytes = readFile(p);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes.data, Bytes(binary.begin(), binary.end()));
    EXPECT_EQ(folderEntries(at("deep/er")), std::vector<std::string>{"file.bin"}) << "no temporary file left";

    ASSERT_EQ(writeFileAtomic(p, std::string_view()), std::nullopt);
    auto empty = readFile(p);
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.data.empty());
}

TEST_F(FilesTest, ReadFailuresAreErrorValues) {
    auto missing = readFile(at("nope.txt"));
    EXPECT_EQ(missing.status, ReadStatus::NotFound);
    EXPECT_NE(missing.error.find("nope.txt"), std::string::npos);
    EXPECT_EQ(readFile(at("nope/deeper.txt")).status, ReadStatus::NotFound);

    fs::create_directories(at("dir"));
    EXPECT_EQ(readFile(at("dir")).status, ReadStatus::Failed);

    ASSERT_EQ(writeFileAtomic(at("ten.txt"), std::string_view("0123456789")), std::nullopt);
    EXPECT_TRUE(readFile(at("ten.txt"), 10).ok());
    auto capped = readTextFile(at("ten.txt"), 9);
    EXPECT_EQ(capped.status, ReadStatus::Failed);
    EXPECT_TRUE(capped.data.empty());
}

TEST_F(FilesTest, FailedRenameLeavesTargetAndNoTemporaryFile) {
    // A non-empty folder in the target's place makes the final rename fail.
    fs::create_directories(at("target/inside"));
    auto err = writeFileAtomic(at("target"), std::string_view("data"));
    ASSERT_TRUE(err.has_value());
    EXPECT_NE(err->find("rename"), std::string::npos) << *err;
    EXPECT_TRUE(fs::is_directory(at("target/inside")));
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"target"});

    EXPECT_TRUE(writeFileAtomic(folder.path() / "..", std::string_view("x")).has_value());
}

TEST_F(FilesTest, CrashBeforeRenameKeepsThePreviousCompleteFile) {
    const fs::path p = at("track.json");
    const std::string v1 = R"({"points": [1, 2, 3]})";
    ASSERT_EQ(writeFileAtomic(p, v1), std::nullopt);

    testhooks::crashNextAtomicWrite();
    EXPECT_TRUE(writeFileAtomic(p, std::string(R"({"points": [1, 2, 3, 4, 5, 6, 7]})")).has_value());
    EXPECT_EQ(readTextFile(p).data, v1);
    auto names = folderEntries(folder.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(isAtomicWriteTempName(names[0])) << names[0]; // the crash's leftover
    EXPECT_EQ(names[1], "track.json");

    // The leftover does not get in the way of the next write.
    ASSERT_EQ(writeFileAtomic(p, std::string_view("v3")), std::nullopt);
    EXPECT_EQ(readTextFile(p).data, "v3");
}

TEST_F(FilesTest, TemporaryNamesAreRecognised) {
    struct Case {
        const char* name;
        bool temp;
    } cases[] = {
        {".prefs.json.vtmp-a1B2c3", true},
        {".x.vtmp-zzzzzz", true},
        {"prefs.json", false},
        {"prefs.json.vtmp-a1B2c3", false},
        {".vtmp-a1B2c3", false},
        {".prefs.json", false},
        {".prefs.json.vtmp-a1B2", false},
        {".prefs.json.vtmp-a1B2-3", false}, // not the random letters and digits
        {"..vtmp-a1B2c3", false},           // no target name
        {"temptrack", false},
        {".temptrack", false},
        {"", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(isAtomicWriteTempName(c.name), c.temp) << c.name;
}

TEST_F(FilesTest, ModeOfNewFiles) {
    ASSERT_EQ(writeFileAtomic(at("secret"), std::string_view("s"), 0600), std::nullopt);
    struct stat st {};
    ASSERT_EQ(::stat(at("secret").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, ConcurrentWritersLeaveOneCompleteVersion) {
    const fs::path p = at("shared.txt");
    std::vector<std::string> versions;
    for (int t = 0; t < 6; ++t)
        versions.push_back(std::string(4096 + t * 100, static_cast<char>('a' + t)));
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                EXPECT_EQ(writeFileAtomic(p, versions[t]), std::nullopt);
        });
    for (auto& th : threads)
        th.join();
    auto got = readTextFile(p);
    ASSERT_TRUE(got.ok());
    EXPECT_NE(std::find(versions.begin(), versions.end(), got.data), versions.end());
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"shared.txt"});
}

TEST_F(FilesTest, OnlyRegularFilesAreReadAndNothingWaitsOnAPipe) {
    vtest::TestFifo fifo(at("prefs.json"));
    auto fromPipe = fifo.returnsWithin(5s, [&] { return readTextFile(fifo.path()); });
    EXPECT_EQ(fromPipe.status, ReadStatus::Failed);
    EXPECT_NE(fromPipe.error.find("pipe"), std::string::npos) << fromPipe.error;
    EXPECT_NE(fromPipe.error.find("prefs.json"), std::string::npos) << fromPipe.error;
    auto checked = fifo.returnsWithin(5s, [&] { return checkRegularFile(fifo.path(), 1000); });
    ASSERT_TRUE(checked.has_value());
    EXPECT_NE(checked->find("pipe"), std::string::npos) << *checked;

    // A link to an endless device: refused before a byte is read (the default cap is 1 GiB).
    fs::create_symlink("/dev/zero", at("settings.json"));
    auto fromDevice = readFile(at("settings.json"));
    EXPECT_EQ(fromDevice.status, ReadStatus::Failed);
    EXPECT_NE(fromDevice.error.find("device"), std::string::npos) << fromDevice.error;
    EXPECT_TRUE(checkRegularFile(at("settings.json"), kMaxSettingsFileBytes).has_value());

    // A link to a regular file is read through.
    ASSERT_EQ(writeFileAtomic(at("real.json"), std::string_view("{}")), std::nullopt);
    fs::create_symlink(at("real.json"), at("linked.json"));
    EXPECT_EQ(readTextFile(at("linked.json")).data, "{}");
    EXPECT_EQ(checkRegularFile(at("linked.json"), 2), std::nullopt);

    // The size is checked before reading, on a file that claims far more than it stores.
    { std::ofstream(at("sparse.bin")).put('x'); }
    fs::resize_file(at("sparse.bin"), kMaxSettingsFileBytes + 1);
    auto sparse = readFile(at("sparse.bin"), kMaxSettingsFileBytes);
    EXPECT_EQ(sparse.status, ReadStatus::Failed);
    EXPECT_NE(sparse.error.find("larger than"), std::string::npos) << sparse.error;
    EXPECT_TRUE(checkRegularFile(at("sparse.bin"), kMaxSettingsFileBytes).has_value());
    EXPECT_EQ(checkRegularFile(at("sparse.bin"), kMaxSettingsFileBytes + 1), std::nullopt);

    EXPECT_TRUE(checkRegularFile(at("missing.pem"), 100).has_value());
    fs::create_directories(at("dir"));
    EXPECT_TRUE(checkRegularFile(at("dir"), 100).has_value());
}

TEST_F(FilesTest, InterruptedWritesAreRemovedAndNothingElse) {
    // What kills during saves leave, next to files that only look alike.
    const std::vector<std::string> leftovers = {".prefs.json.vtmp-a1B2c3",
                                                "trackMetadata/.1234-abcd.vtmp-Zz9Yy8",
                                                "images/.-4711.vtmp-000000", "cache/deep/.x.vtmp-qwerty"};
    const std::vector<std::string> kept = {"prefs.json",
                                           "temptrack",
                                           ".temptrack",
                                           "prefs.json.vtmp-a1B2c3",
                                           ".prefs.json.vtmp-a1B2-3",
                                           "trackData/1234-abcd",
                                           "downloaded/Area/terrain/.t.vtmp-a1B2c3",
                                           "otherdata/.notes.vtmp-abcdefg"};
    for (const auto& rel : leftovers) {
        fs::create_directories(at(rel).parent_path());
        std::ofstream(at(rel)) << "half";
    }
    for (const auto& rel : kept) {
        fs::create_directories(at(rel).parent_path());
        std::ofstream(at(rel)) << "keep";
    }
    fs::create_directories(at(".dir.vtmp-abcdef")); // a folder of that name is no leftover
    vtest::TempDataFolder elsewhere;
    std::ofstream(elsewhere.path() / ".y.vtmp-abcdef") << "not ours to walk";
    fs::create_directory_symlink(elsewhere.path(), at("linked"));
    fs::create_symlink(at("prefs.json"), at(".link.vtmp-abcdef"));

    const std::string_view skip[] = {"downloaded"};
    EXPECT_EQ(removeInterruptedWrites(folder.path(), skip), leftovers.size());
    for (const auto& rel : leftovers)
        EXPECT_FALSE(fs::exists(at(rel))) << rel;
    for (const auto& rel : kept)
        EXPECT_TRUE(fs::exists(at(rel))) << rel;
    EXPECT_TRUE(fs::is_directory(at(".dir.vtmp-abcdef")));
    EXPECT_TRUE(fs::exists(elsewhere.path() / ".y.vtmp-abcdef"));
    EXPECT_TRUE(fs::is_symlink(at(".link.vtmp-abcdef")));
    EXPECT_EQ(removeInterruptedWrites(folder.path(), skip), 0u);

    // A crash's own leftover is one of them.
    testhooks::crashNextAtomicWrite();
    EXPECT_TRUE(writeFileAtomic(at("trackMetadata/1234-abcd"), std::string_view("{}")).has_value());
    EXPECT_EQ(removeInterruptedWrites(folder.path(), skip), 1u);
    EXPECT_EQ(removeInterruptedWrites(at("no such folder")), 0u);
}
