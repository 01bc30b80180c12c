/*
 * Checks atomic file writing, capped reading and the clean-up of interrupted writes, on real files
 * in a temporary folder. A write goes to a temporary file beside the target and is then renamed
 * over it, so a failure before the rename leaves the previous content whole. Several tests list
 * the folder afterwards to show whether a temporary file stayed behind. A test hook cuts one write
 * short to produce such a leftover, which the clean-up then recognises by its name.
 */
#include "platform/storage/Files.h"
#include "tests/support/ResultMatchers.h"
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

// Sorted, because directory iteration has no fixed order and the tests compare whole lists or look
// at positions.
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
    // The length is given because the text contains a zero byte, where the constructor would
    // otherwise stop. The six bytes also cover a non-ASCII value and both line-end characters,
    // which must come back unchanged.
    const std::string binary("a\0b\xff\n\r", 6);
    const fs::path p = at("deep/er/file.bin");
    // The folders deep/er do not exist yet, so the write has to create them. This text is longer
    // than the next one, so any old bytes left after the replacement would show.
    ASSERT_THAT(writeFileAtomic(p, std::string_view("first version, longer than the second")), vtest::IsOk());
    ASSERT_THAT(writeFileAtomic(p, binary), vtest::IsOk()); // parents existed; the file is replaced

    auto text = readTextFile(p);
    ASSERT_TRUE(text.ok()) << text.error().message;
    EXPECT_EQ(*text, binary);
    auto bytes = readFile(p);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(*bytes, Bytes(binary.begin(), binary.end()));
    EXPECT_EQ(folderEntries(at("deep/er")), std::vector<std::string>{"file.bin"}) << "no temporary file left";

    // Empty content is a valid write: the file then exists with no bytes, and reading it succeeds
    // instead of reporting an error.
    ASSERT_THAT(writeFileAtomic(p, std::string_view()), vtest::IsOk());
    auto empty = readFile(p);
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
}

TEST_F(FilesTest, ReadFailuresAreErrorValues) {
    auto missing = readFile(at("nope.txt"));
    EXPECT_THAT(missing, vtest::FailsWith(plat::ErrorKind::NotFound));
    EXPECT_NE(missing.error().message.find("nope.txt"), std::string::npos);
    // A missing parent folder is reported the same way as a missing file.
    EXPECT_THAT(readFile(at("nope/deeper.txt")), vtest::FailsWith(plat::ErrorKind::NotFound));

    fs::create_directories(at("dir"));
    // Something exists at this path but it is a folder, so the kind is Failed and not NotFound.
    EXPECT_THAT(readFile(at("dir")), vtest::FailsWith(plat::ErrorKind::Failed));

    ASSERT_THAT(writeFileAtomic(at("ten.txt"), std::string_view("0123456789")), vtest::IsOk());
    // The cap is inclusive: ten bytes pass with a cap of 10 and fail with 9.
    EXPECT_TRUE(readFile(at("ten.txt"), 10).ok());
    auto capped = readTextFile(at("ten.txt"), 9);
    EXPECT_THAT(capped, vtest::FailsWith(plat::ErrorKind::Failed));
    EXPECT_NE(capped.error().message.find("larger than"), std::string::npos) << capped.error().message;
}

TEST_F(FilesTest, FailedRenameLeavesTargetAndNoTemporaryFile) {
    // A non-empty folder in the target's place makes the final rename fail.
    fs::create_directories(at("target/inside"));
    auto written = writeFileAtomic(at("target"), std::string_view("data"));
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("rename"), std::string::npos) << written.error().message;
    // The error names the path the caller asked for, not the temporary file.
    EXPECT_EQ(written.error().source, at("target").string());
    EXPECT_TRUE(fs::is_directory(at("target/inside")));
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"target"});

    // A path ending in two dots names a folder and no file to create, so the write is refused.
    EXPECT_FALSE(writeFileAtomic(folder.path() / "..", std::string_view("x")).ok());
}

TEST_F(FilesTest, CrashBeforeRenameKeepsThePreviousCompleteFile) {
    const fs::path p = at("track.json");
    const std::string v1 = R"({"points": [1, 2, 3]})";
    ASSERT_THAT(writeFileAtomic(p, v1), vtest::IsOk());

    // Arms the next atomic write to stop before its rename. It works once: the last write in this
    // test goes through normally.
    testhooks::crashNextAtomicWrite();
    EXPECT_FALSE(writeFileAtomic(p, std::string(R"({"points": [1, 2, 3, 4, 5, 6, 7]})")).ok());
    EXPECT_EQ(readTextFile(p).value(), v1);
    auto names = folderEntries(folder.path());
    // The old file and the unfinished temporary one. A dot sorts before the letter t, so the
    // leftover comes first.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(isAtomicWriteTempName(names[0])) << names[0]; // the crash's leftover
    EXPECT_EQ(names[1], "track.json");

    // The leftover does not get in the way of the next write.
    ASSERT_THAT(writeFileAtomic(p, std::string_view("v3")), vtest::IsOk());
    EXPECT_EQ(readTextFile(p).value(), "v3");
}

TEST_F(FilesTest, TemporaryNamesAreRecognised) {
    // A temporary name is a dot, the target's name, ".vtmp-" and exactly six letters or digits.
    // Dropping the leading dot, the target name or two of the six characters makes it an ordinary
    // file, which the clean-up must leave alone.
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
    ASSERT_THAT(writeFileAtomic(at("secret"), std::string_view("s"), 0600), vtest::IsOk());
    struct stat st {};
    ASSERT_EQ(::stat(at("secret").c_str(), &st), 0);
    // st_mode also carries the file type, so it is masked down to the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, ConcurrentWritersLeaveOneCompleteVersion) {
    const fs::path p = at("shared.txt");
    std::vector<std::string> versions;
    // A version repeats its own letter and has its own length, from 4096 to 4596 bytes. A file
    // mixed from two writers or cut short would therefore match none of them.
    for (std::size_t t = 0; t < 6; ++t)
        versions.push_back(std::string(4096 + t * 100, static_cast<char>('a' + t)));
    std::vector<std::thread> threads;
    // t is captured by value, since the loop changes it while the threads run. The versions are
    // shared by reference, which works because the threads just read them.
    for (std::size_t t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                EXPECT_THAT(writeFileAtomic(p, versions[t]), vtest::IsOk());
        });
    for (auto& th : threads)
        th.join();
    auto got = readTextFile(p);
    ASSERT_TRUE(got.ok());
    // Which thread renames last is not fixed, so any complete version is accepted.
    EXPECT_NE(std::find(versions.begin(), versions.end(), *got), versions.end());
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"shared.txt"});
}

TEST_F(FilesTest, OnlyRegularFilesAreReadAndNothingWaitsOnAPipe) {
    vtest::TestFifo fifo(at("prefs.json"));
    // Opening a pipe for reading normally waits for a writer, and there is none here. The time
    // limit turns such a wait into a test failure instead of a hang.
    auto fromPipe = fifo.returnsWithin(5s, [&] { return readTextFile(fifo.path()); });
    EXPECT_THAT(fromPipe, vtest::FailsWith(plat::ErrorKind::Failed));
    EXPECT_NE(fromPipe.error().message.find("pipe"), std::string::npos) << fromPipe.error().message;
    EXPECT_NE(fromPipe.error().message.find("prefs.json"), std::string::npos) << fromPipe.error().message;
    // The check without reading must also refuse the pipe and return promptly.
    auto checked = fifo.returnsWithin(5s, [&] { return checkRegularFile(fifo.path(), 1000); });
    ASSERT_FALSE(checked.ok());
    EXPECT_NE(checked.error().message.find("pipe"), std::string::npos) << checked.error().message;

    // A link to an endless device: refused before a byte is read (the default cap is 1 GiB).
    fs::create_symlink("/dev/zero", at("settings.json"));
    auto fromDevice = readFile(at("settings.json"));
    EXPECT_THAT(fromDevice, vtest::FailsWith(plat::ErrorKind::Failed));
    EXPECT_NE(fromDevice.error().message.find("device"), std::string::npos) << fromDevice.error().message;
    EXPECT_FALSE(checkRegularFile(at("settings.json"), kMaxSettingsFileBytes).ok());

    // A link to a regular file is read through.
    ASSERT_THAT(writeFileAtomic(at("real.json"), std::string_view("{}")), vtest::IsOk());
    fs::create_symlink(at("real.json"), at("linked.json"));
    EXPECT_EQ(readTextFile(at("linked.json")).value(), "{}");
    // The limit applies to the linked file's two bytes, so a cap of 2 is just enough.
    EXPECT_THAT(checkRegularFile(at("linked.json"), 2), vtest::IsOk());

    // The size is checked before reading, on a file that claims far more than it stores.
    { std::ofstream(at("sparse.bin")).put('x'); }
    // Growing the file sets its size to one byte over the limit without writing that much data.
    // The same file passes further down when the limit is raised by that one byte.
    fs::resize_file(at("sparse.bin"), kMaxSettingsFileBytes + 1);
    auto sparse = readFile(at("sparse.bin"), kMaxSettingsFileBytes);
    EXPECT_THAT(sparse, vtest::FailsWith(plat::ErrorKind::Failed));
    EXPECT_NE(sparse.error().message.find("larger than"), std::string::npos) << sparse.error().message;
    EXPECT_FALSE(checkRegularFile(at("sparse.bin"), kMaxSettingsFileBytes).ok());
    EXPECT_THAT(checkRegularFile(at("sparse.bin"), kMaxSettingsFileBytes + 1), vtest::IsOk());

    // Nothing at the path and a folder at the path are both failures, whatever the size limit.
    EXPECT_FALSE(checkRegularFile(at("missing.pem"), 100).ok());
    fs::create_directories(at("dir"));
    EXPECT_FALSE(checkRegularFile(at("dir"), 100).ok());
}

TEST_F(FilesTest, InterruptedWritesAreRemovedAndNothingElse) {
    // What kills during saves leave, next to files that only look alike.
    const std::vector<std::string> leftovers = {".prefs.json.vtmp-a1B2c3",
                                                "trackMetadata/.1234-abcd.vtmp-Zz9Yy8",
                                                "images/.-4711.vtmp-000000", "cache/deep/.x.vtmp-qwerty"};
    // These differ from a leftover in one point each, such as a missing leading dot, a hyphen
    // among the six characters or a seventh character. The one under downloaded has a genuine
    // temporary name and survives just because that folder is skipped.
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
    // A second folder, reached through a link inside the first. Its file has a matching name, so
    // it would disappear if the walk followed folder links.
    vtest::TempDataFolder elsewhere;
    std::ofstream(elsewhere.path() / ".y.vtmp-abcdef") << "not ours to walk";
    fs::create_directory_symlink(elsewhere.path(), at("linked"));
    // The name matches, but this is a link and not a regular file, so it has to stay.
    fs::create_symlink(at("prefs.json"), at(".link.vtmp-abcdef"));

    const std::string_view skip[] = {"downloaded"};
    // The result is the number of files removed, here the four leftovers, found at the top level
    // as well as in nested folders.
    EXPECT_EQ(removeInterruptedWrites(folder.path(), skip), leftovers.size());
    for (const auto& rel : leftovers)
        EXPECT_FALSE(fs::exists(at(rel))) << rel;
    for (const auto& rel : kept)
        EXPECT_TRUE(fs::exists(at(rel))) << rel;
    EXPECT_TRUE(fs::is_directory(at(".dir.vtmp-abcdef")));
    EXPECT_TRUE(fs::exists(elsewhere.path() / ".y.vtmp-abcdef"));
    EXPECT_TRUE(fs::is_symlink(at(".link.vtmp-abcdef")));
    // A second run finds nothing more to remove, so repeating the clean-up does no harm.
    EXPECT_EQ(removeInterruptedWrites(folder.path(), skip), 0u);

    // A crash's own leftover is one of them.
    testhooks::crashNextAtomicWrite();
    // The unfinished write leaves its temporary file next to the target in trackMetadata, not at
    // the top, so the walk has to go down to find it.
    EXPECT_FALSE(writeFileAtomic(at("trackMetadata/1234-abcd"), std::string_view("{}")).ok());
    EXPECT_EQ(removeInterruptedWrites(folder.path(), skip), 1u);
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(removeInterruptedWrites(at("no such folder")), 0u);
}
