/*
 * Checks the on-disk store of texts and images against a temporary data folder. A key is turned
 * into UTF-16 units and hashed, the hash names a file in a subfolder, and saving, loading and
 * deleting all go through that path. The tests start with the hash, since the later ones use it to
 * find or predict file names. Several capture the log to tell an ordinary miss, which stays
 * silent, from a real failure, which is logged.
 */
#include "app/VL_PersistantDataPathService.h"
#include "app/VL_SaveStore.h"
#include "app/VL_StringHash.h"

#include "platform/image/ImageCodec.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

struct SaveStoreTest : ::testing::Test {
    // A fresh folder for each test, so no test sees files that another one saved.
    vtest::TempDataFolder folder;

    static std::string fileText(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // Reads raw bytes in binary mode, so line ends and JPEG data compare exactly. A file that
        // can't be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A picture with four flat quadrants, so that JPEG's losses stay small and checkable.
    static plat::Image quadrants(int w, int h) {
        plat::Image img(w, h, plat::PixelFormat::RGBA8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = img.row(y) + 4 * x;
                // With 64 x 32 the right half starts at x = 32 and the bottom half at y = 16. Both
                // edges fall on JPEG's 8-pixel blocks, so no block mixes two colours.
                const bool right = x >= w / 2, bottom = y >= h / 2;
                p[0] = right ? 230 : 20;
                p[1] = bottom ? 200 : 40;
                p[2] = right && bottom ? 250 : 10;
                p[3] = 255;
            }
        return img;
    }
    // The packed colour has red in the top byte and alpha in the lowest. Alpha isn't compared, and
    // each channel may be off by 12 to allow for JPEG's losses.
    static void expectNear(std::uint32_t rgba, int r, int g, int b) {
        EXPECT_NEAR(int(rgba >> 24), r, 12);
        EXPECT_NEAR(int((rgba >> 16) & 0xff), g, 12);
        EXPECT_NEAR(int((rgba >> 8) & 0xff), b, 12);
    }
};

} // namespace

TEST(StringHashTest, FileNamesOfKnownKeys) {
    struct Case {
        // A std::string rather than a char pointer, so that the key with a zero inside arrives at
        // full length and the hash itself has to stop there.
        std::string key;
        std::string name;
    };
    const Case cases[] = {
        {"abc", "1099313834"},
        {"", "371857150"},
        {"a", "372029373"}, // no second unit: h2 keeps its start value
        {"ab", "1093630535"},
        {"\xc3\xa9", "372029253"},           // U+00E9 is one code unit
        {"\xf0\x9f\x98\x80x", "1131360249"}, // U+1F600 is a surrogate pair, then 'x'
        {"a\0zz"s, "372029373"},             // a unit 0 ends the key
        {"https://tile.example.org/12/2134/1456.png", "1099395366"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VL_StringHash::fileName(c.key), c.name) << c.key;
}

// Replacement goes by the longest valid beginning of a sequence, not by the length its first byte
// promises. The number of U+FFFD units matters because each one feeds the hash and so changes the
// file name.
TEST(StringHashTest, MalformedUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(VL_StringHash::toUtf16("a\xff"
                                     "b"),
              u"a\uFFFDb");
    // E2 82 is a correct start of a three-byte sequence, so the two bytes together give one
    // replacement.
    EXPECT_EQ(VL_StringHash::toUtf16("\xe2\x82"), u"\uFFFD");                 // truncated 3-byte sequence
    // C0 can never start a sequence and AF can't stand alone, so each gives its own replacement.
    EXPECT_EQ(VL_StringHash::toUtf16("\xc0\xaf"), u"\uFFFD\uFFFD");           // overlong '/'
    // After ED only 80 to 9F may follow, so A0 breaks the sequence at once and the three bytes are
    // replaced one by one.
    EXPECT_EQ(VL_StringHash::toUtf16("\xed\xa0\x80"), u"\uFFFD\uFFFD\uFFFD"); // encoded surrogate
    EXPECT_EQ(VL_StringHash::toUtf16("\xe2\x82\xac"), u"\u20AC");
}

TEST_F(SaveStoreTest, PathsFollowTheDataFolderAndTheKeysHash) {
    const std::string root = folder.path().string();
    EXPECT_EQ(VL_SaveStore::appdatapath(), root);
    EXPECT_EQ(VL_SaveStore::getFolderPath("images"), root + "/images");
    EXPECT_EQ(VL_SaveStore::getFilePath("abc", "images"), root + "/images/1099313834");
    EXPECT_EQ(VL_SaveStore::getFilePath("", "topos"), root + "/topos/371857150");

    // The store has to ask for the data folder on each call; a path remembered from the lines
    // above would fail here.
    vtest::TempDataFolder other; // a new folder set later (as by --data-dir) is followed
    EXPECT_EQ(VL_SaveStore::appdatapath(), other.path().string());
}

TEST_F(SaveStoreTest, TextsAreWholeFilesReplacedOnSave) {
    EXPECT_FALSE(VL_SaveStore::KeyExists("Class A", "Airspaces"));
    // The first text is 31 bytes and the second only 5, so a save that wrote over the old file
    // without shortening it would leave a visible tail.
    ASSERT_TRUE(
        VL_SaveStore::Save<std::string>("Class A", "Airspaces", "{\"first\": \"a much longer text\"}"));
    ASSERT_TRUE(VL_SaveStore::Save<std::string>("Class A", "Airspaces", "{}\n\xc3\xa9"));
    EXPECT_TRUE(VL_SaveStore::KeyExists("Class A", "Airspaces"));
    EXPECT_EQ(fileText(VL_SaveStore::getFilePath("Class A", "Airspaces")), "{}\n\xc3\xa9");
    EXPECT_EQ(VL_SaveStore::Load<std::string>("Class A", "Airspaces"), "{}\n\xc3\xa9");
    // Exactly one file: the replacement left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "Airspaces"), fs::directory_iterator()),
              1);

    VL_SaveStore::Delete("Class A", "Airspaces");
    EXPECT_FALSE(VL_SaveStore::KeyExists("Class A", "Airspaces"));
    // Capture starts after the delete that removes the file, so only the two deletes with nothing
    // to remove are judged: one for a missing file, one for a missing folder.
    vtest::LogCapture logs;
    VL_SaveStore::Delete("Class A", "Airspaces"); // already gone: no error
    VL_SaveStore::Delete("x", "never-created");
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(SaveStoreTest, KeysWithTheSameHashShareOneFile) {
    // Two keys whose code units give the same 32-bit hash.
    const std::string a = "bqxcktlurtzi", b = "ytnqxjvfsopk";
    // The rest of the test means something only if the two keys really collide, so this stops it
    // if the hash changes.
    ASSERT_EQ(VL_StringHash::hash(a), VL_StringHash::hash(b));
    ASSERT_TRUE(VL_SaveStore::Save<std::string>(a, "topos", "guide A"));
    ASSERT_TRUE(VL_SaveStore::Save<std::string>(b, "topos", "guide B"));
    // The file doesn't tell which key it was saved under, so loading the first key returns the
    // second key's text. Callers can't count on a loaded value being their own.
    EXPECT_EQ(VL_SaveStore::Load<std::string>(a, "topos"), "guide B");
}

TEST_F(SaveStoreTest, MissingOrUnreadableValuesLoadAsNothing) {
    vtest::LogCapture logs;
    EXPECT_EQ(VL_SaveStore::Load<std::string>("no such key", "replayanim"), std::nullopt);
    EXPECT_EQ(VL_SaveStore::Load<plat::Image>("no such key", "images"), std::nullopt);
    EXPECT_TRUE(logs.lines().empty()) << "a missing value is an ordinary answer";
    EXPECT_FALSE(fs::exists(folder.path() / "replayanim")) << "loading stores nothing";
    EXPECT_FALSE(fs::exists(folder.path() / "images"));

    // A folder stands where the value's file would be. The path exists but can't be read as a
    // file, so the result is still nothing, but this time it is logged.
    fs::create_directories(folder.path() / "replayanim" / VL_StringHash::fileName("a folder"));
    EXPECT_EQ(VL_SaveStore::Load<std::string>("a folder", "replayanim"), std::nullopt);
    EXPECT_FALSE(logs.lines().empty());
}

TEST_F(SaveStoreTest, ImagesAreStoredAsJpegAndReadBackAsJpegOrPng) {
    // The .png ending is just part of the key: it goes into the hash and has no say in the stored
    // format.
    ASSERT_TRUE(VL_SaveStore::Save("https://example.org/pic.png", "images", quadrants(64, 32)));
    const std::string file = VL_SaveStore::getFilePath("https://example.org/pic.png", "images");
    const std::string bytes = fileText(file);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), "\xff\xd8\xff"); // JPEG
    // Quality 75: the encoder at that quality writes exactly these bytes.
    auto expected = plat::encodeJpeg(quadrants(64, 32), 75);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(bytes, std::string(expected->begin(), expected->end()));

    auto loaded = VL_SaveStore::Load<plat::Image>("https://example.org/pic.png", "images");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 64);
    EXPECT_EQ(loaded->height, 32);
    // One sample from the top left and one from the bottom right, each 4 pixels or so in from the
    // picture's corner and well away from the quadrant edges.
    expectNear(loaded->rgbaAt(4, 4), 20, 40, 10);
    expectNear(loaded->rgbaAt(60, 28), 230, 200, 250);

    // A PNG at an explicit path loads too (the path wins over the key).
    auto png = plat::encodePng(quadrants(8, 8));
    ASSERT_TRUE(png.ok());
    const fs::path pngPath = folder.path() / "picked.png";
    // The temporary stream closes at the end of this statement, so the whole PNG is on disk before
    // the load below.
    std::ofstream(pngPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // Nothing was saved under this key, so the picture can only come from the path.
    auto fromPath = VL_SaveStore::Load<plat::Image>("ignored", "images", pngPath.string());
    ASSERT_TRUE(fromPath);
    // PNG loses nothing, so the match is exact: E6 C8 FA FF is 230, 200, 250 and full alpha, the
    // bottom right quadrant.
    EXPECT_EQ(fromPath->rgbaAt(7, 7), 0xE6C8FAFFu);
}

TEST_F(SaveStoreTest, UndecodableImagesLoadAsNothingAndAreLogged) {
    vtest::LogCapture logs;
    // Saving as text puts arbitrary bytes where an image is expected, which an image save can't
    // do.
    ASSERT_TRUE(VL_SaveStore::Save<std::string>("k", "images", "<html>not a picture</html>"));
    EXPECT_EQ(VL_SaveStore::Load<plat::Image>("k", "images"), std::nullopt);
    // A JPEG cut in the middle is refused as well, not padded.
    auto jpeg = plat::encodeJpeg(quadrants(64, 64), 75);
    // The first 200 bytes keep the JPEG's opening marker, so a check of the leading bytes alone
    // would let this file through.
    ASSERT_TRUE(
        VL_SaveStore::Save<std::string>("cut", "images", std::string(jpeg->begin(), jpeg->begin() + 200)));
    EXPECT_EQ(VL_SaveStore::Load<plat::Image>("cut", "images"), std::nullopt);
    EXPECT_GE(logs.lines().size(), 2u);

    // An image that cannot be encoded writes nothing.
    plat::Image heights(4, 4, plat::PixelFormat::R32F);
    EXPECT_FALSE(VL_SaveStore::Save("h", "images", heights));
    EXPECT_FALSE(VL_SaveStore::KeyExists("h", "images"));
}

TEST_F(SaveStoreTest, LoadAllFilesInSubfolderReadsEveryLoadableFileInNameOrder) {
    EXPECT_TRUE(VL_SaveStore::LoadAllFilesInSubfolder<std::string>("topos").empty()) << "missing folder";

    for (std::string id : {"guide-1", "guide-2", "guide-3"})
        ASSERT_TRUE(VL_SaveStore::Save<std::string>(id, "topos", "{\"id\":\"" + id + "\"}"));
    fs::create_directories(folder.path() / "topos" / "a-subfolder"); // not a file: skipped
    // The order comes from the hashed names compared as text, not from the ids or the order of
    // saving. As text "1099313834" sorts before "371857150", though it is the larger number. The
    // loop below maps each sorted name back to its id.
    std::vector<std::string> expected;
    std::vector<std::string> names;
    for (std::string id : {"guide-1", "guide-2", "guide-3"})
        names.push_back(VL_StringHash::fileName(id));
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& n : sorted)
        for (std::string id : {"guide-1", "guide-2", "guide-3"})
            if (VL_StringHash::fileName(id) == n) expected.push_back("{\"id\":\"" + id + "\"}");
    EXPECT_EQ(VL_SaveStore::LoadAllFilesInSubfolder<std::string>("topos"), expected);

    // Images: undecodable files are left out of the list.
    ASSERT_TRUE(VL_SaveStore::Save("a", "images", quadrants(8, 8)));
    ASSERT_TRUE(VL_SaveStore::Save<std::string>("b", "images", "garbage"));
    vtest::LogCapture logs;
    EXPECT_EQ(VL_SaveStore::LoadAllFilesInSubfolder<plat::Image>("images").size(), 1u);
}

TEST_F(SaveStoreTest, SubfolderNamesThatLeaveTheFolderAreRefused) {
    vtest::LogCapture logs;
    // The list covers more than climbing out: "a/b" would stay inside but is nested, and an empty
    // name would mean the data folder itself. The s suffix keeps the zero and the text after it in
    // the last name.
    for (const std::string& bad :
         std::vector<std::string>{"..", "../escape", "a/b", "", "x\\y", "nul\0here"s}) {
        EXPECT_FALSE(VL_SaveStore::Save<std::string>("k", bad, "v")) << bad;
        EXPECT_FALSE(VL_SaveStore::KeyExists("k", bad));
        EXPECT_EQ(VL_SaveStore::Load<std::string>("k", bad), std::nullopt);
        EXPECT_TRUE(VL_SaveStore::LoadAllFilesInSubfolder<std::string>(bad).empty());
    }
    EXPECT_TRUE(logs.contains("save-store subfolder"));
    EXPECT_FALSE(fs::exists(folder.path().parent_path() / "escape"));
    // Refusal comes before any folder is made, so even names that would stay inside leave no
    // trace.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(PersistantDataPathServiceTest, HandsOutTheFolderItWasCreatedWith) {
    vtest::SceneHarness h;
    // The folder is in place before Instance() is first called here, so the service reports this
    // path. The second call below must return the same object, not a new one.
    vtest::TempDataFolder folder;
    auto* service = VL_PersistantDataPathService::Instance();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->getPersistantDataPath(), folder.path().string());
    EXPECT_EQ(VL_PersistantDataPathService::Instance(), service);
}
