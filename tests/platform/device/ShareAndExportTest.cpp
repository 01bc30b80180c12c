// The share sheet with texts, links and files, the save dialog of file exports, and the failures
// a test or a program run can force on them and on the photo gallery. Real files in a temporary
// data folder.
#include "platform/core/World.h"
#include "platform/device/FileExport.h"
#include "platform/device/PhotoGallery.h"
#include "platform/device/ShareSheet.h"
#include "platform/storage/Files.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// An unreadable file gives a marker text, so a comparison fails with a clear message instead of
// reading an empty result.
std::string text(const fs::path& p) {
    auto t = plat::readTextFile(p);
    return t ? *t : std::string("<unreadable>");
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied before setenv, which may invalidate the pointer from getenv. The
    // name is kept as a bare pointer, so it has to outlive the object; the callers pass constants.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    // An empty old_ means the variable was not set before, so it is removed; setting it to an
    // empty text would leave it defined.
    ~ScopedEnv() { old_ ? (void)::setenv(name_, old_->c_str(), 1) : (void)::unsetenv(name_); }
    // A copy would restore the variable a second time, at a moment that no longer fits the scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Gives each test its own data folder, a world and a small track file to share or export. The path
// of that file is built from the folder, so the folder has to be declared before it.
struct ShareAndExport : ::testing::Test {
    vtest::TempDataFolder folder;
    plat::World world;
    fs::path gpx = folder.path() / "cache" / "vallora_abc.gpx";

    void SetUp() override { ASSERT_TRUE(plat::writeFileAtomic(gpx, std::string_view("<gpx/>"))); }
    // These switches are static and outlive the fixture, so they are put back after each test. The
    // forced failure test also calls this by hand between its passes.
    void TearDown() override {
        plat::ShareSheet::setFailureInjected(false);
        plat::PhotoGallery::setFailureInjected(false);
        plat::FileExport::setFailureInjected(false);
        plat::FileExport::setChooser(nullptr);
        plat::FileExport::setWritePermission(true);
    }

    // Runs `f` inside a frame of the world, as the app's components do.
    void inFrame(std::function<void()> f) {
        // The hook needs its own id to remove itself, but the id exists only once addFrameHook has
        // returned. Both sides therefore share a holder that is filled in before the step runs the
        // hook.
        const auto id = std::make_shared<plat::World::HookId>();
        *id = world.addFrameHook(plat::FramePhase::AfterInput, [this, id, f] {
            // Removed before the call, so the function runs in one frame only, even if the test
            // steps the world again.
            world.removeFrameHook(*id);
            f();
        });
        // Runs the whole frame, so answers held until its end have arrived when this returns.
        world.step(0.f);
    }
};

TEST_F(ShareAndExport, TheSheetWritesTextsLinksAndCopiesOfEveryFile) {
    const fs::path photo = folder.path() / "photos" / "summit.jpg";
    ASSERT_TRUE(plat::writeFileAtomic(photo, std::string_view("jpeg bytes")));
    plat::ShareSheet sheet;
    sheet.addText("Just finished recording a track with @vallora");
    sheet.addUrl("https://vallora.example/track/abc");
    sheet.addFile(gpx);
    sheet.addFile(photo);
    std::optional<plat::ShareResult> result;
    sheet.setCompletion([&](plat::ShareResult r) { result = r; });
    // No frame is running, so the completion is called before show returns.
    ASSERT_TRUE(sheet.show());
    EXPECT_EQ(result, plat::ShareResult::Completed);
    const fs::path out = plat::ShareSheet::outboxFolder();
    // Text and link share one file, a line each in the order added. Files become copies named
    // after the sheet's number and their own name.
    EXPECT_EQ(text(out / "share-1.txt"),
              "Just finished recording a track with @vallora\nhttps://vallora.example/track/abc\n");
    EXPECT_EQ(text(out / "share-1-vallora_abc.gpx"), "<gpx/>");
    EXPECT_EQ(text(out / "share-1-summit.jpg"), "jpeg bytes");
    // One text file and two copies.
    EXPECT_EQ(sheet.written().size(), 3u);
    EXPECT_TRUE(fs::exists(gpx)) << "shared files are copied, not moved";

    plat::ShareSheet link; // a link alone
    link.addUrl("https://vallora.example/track/def");
    ASSERT_TRUE(link.show());
    // The number goes up with each sheet, so the second does not overwrite share-1.txt.
    EXPECT_EQ(text(out / "share-2.txt"), "https://vallora.example/track/def\n");
}

TEST_F(ShareAndExport, ASheetWithAFileThatCannotBeReadFails) {
    plat::ShareSheet sheet;
    sheet.addFile(folder.path() / "missing.gpx");
    std::optional<plat::ShareResult> result;
    sheet.setCompletion([&](plat::ShareResult r) { result = r; });
    // The failure is told twice, by the return value and by the completion, so a caller that
    // watches just one of them still learns of it.
    EXPECT_FALSE(sheet.show());
    EXPECT_EQ(result, plat::ShareResult::Failed);
}

// Runs the same checks for both ways of forcing a failure, so the switch and the variable must
// have the same effect on sharing, picking and exporting.
TEST_F(ShareAndExport, ForcedFailuresComeFromTheTestSwitchOrTheEnvironment) {
    struct Case {
        const char* name;
        bool viaEnvironment;
    };
    for (const Case& k : {Case{"test switch", false}, Case{"environment", true}}) {
        SCOPED_TRACE(k.name);
        // Optionals, so the variables are set in the environment pass only. They end with the loop
        // body, which restores the environment.
        std::optional<ScopedEnv> share, gallery, exportEnv;
        if (k.viaEnvironment) {
            share.emplace(plat::ShareSheet::kFailureVariable, "1");
            gallery.emplace(plat::PhotoGallery::kFailureVariable, "1");
            exportEnv.emplace(plat::FileExport::kFailureVariable, "1");
        } else {
            plat::ShareSheet::setFailureInjected(true);
            plat::PhotoGallery::setFailureInjected(true);
            plat::FileExport::setFailureInjected(true);
        }
        // Cleared so that a share-1.txt found below could only come from this pass.
        fs::remove_all(plat::ShareSheet::outboxFolder());
        plat::ShareSheet sheet;
        sheet.addText("hello");
        std::optional<plat::ShareResult> shared;
        sheet.setCompletion([&](plat::ShareResult r) { shared = r; });
        EXPECT_FALSE(sheet.show());
        EXPECT_EQ(shared, plat::ShareResult::Failed);
        EXPECT_FALSE(fs::exists(plat::ShareSheet::outboxFolder() / "share-1.txt"));

        // The file exists and can be read, so the failure below can come only from the forcing.
        plat::PhotoGallery::setPickedFile(gpx.string());
        std::optional<bool> picked;
        plat::PhotoGallery::pickImage([&](plat::Result<std::vector<std::uint8_t>> r) { picked = r.ok(); });
        // An empty optional is not equal to false, so this also fails when the callback never ran.
        EXPECT_EQ(picked, false);

        std::optional<plat::Status> exported;
        plat::FileExport::exportFile(gpx, [&](plat::Status s) { exported = s; });
        ASSERT_TRUE(exported);
        EXPECT_FALSE(*exported);
        EXPECT_FALSE(fs::exists(plat::FileExport::defaultFolder() / "vallora_abc.gpx"));
        // Turns the static switches off before the next pass, which must fail through the
        // variables alone.
        TearDown();
    }
    // With neither, all three work again.
    plat::PhotoGallery::setPickedFile(gpx.string());
    std::optional<bool> picked;
    plat::PhotoGallery::pickImage([&](plat::Result<std::vector<std::uint8_t>> r) { picked = r.ok(); });
    EXPECT_EQ(picked, true);
    {
        // Being set is not enough: the value "0" leaves sharing working.
        ScopedEnv zero(plat::ShareSheet::kFailureVariable, "0");
        plat::ShareSheet sheet;
        sheet.addText("hello");
        EXPECT_TRUE(sheet.show());
    }
    // The picked file is static and points into a folder that goes away with this test.
    plat::PhotoGallery::setPickedFile("");
}

// The chooser gets the bare file name as its suggestion and answers with a path or nothing. A
// folder as the answer keeps the suggested name inside it.
TEST_F(ShareAndExport, AnExportCopiesTheFileWhereTheUserChose) {
    const fs::path chosenFolder = folder.path() / "Documents";
    fs::create_directories(chosenFolder);
    struct Case {
        const char* name;
        std::optional<fs::path> choice; // none: cancelled
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"a file name", chosenFolder / "walk.gpx", chosenFolder / "walk.gpx"},
        {"a folder", chosenFolder, chosenFolder / "vallora_abc.gpx"},
        {"cancelled", std::nullopt, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::path suggested;
        // The chooser refers to locals of this pass; the next pass replaces it, and TearDown
        // removes the last one.
        plat::FileExport::setChooser([&](const fs::path& s) {
            suggested = s;
            return k.choice;
        });
        std::optional<plat::Status> done;
        plat::FileExport::exportFile(gpx, [&](plat::Status s) { done = s; });
        ASSERT_TRUE(done);
        EXPECT_EQ(suggested, "vallora_abc.gpx");
        // Cancelling still calls back, with a status that is not ok.
        EXPECT_EQ(done->ok(), k.expected.has_value());
        if (k.expected) {
            EXPECT_EQ(text(*k.expected), "<gpx/>");
            EXPECT_EQ(plat::FileExport::lastExported(), *k.expected);
        }
        EXPECT_TRUE(fs::exists(gpx));
    }
}

TEST_F(ShareAndExport, WithoutAChooserExportsGoToTheExportsFolderOrTheNamedOne) {
    std::optional<plat::Status> done;
    plat::FileExport::exportFile(gpx, [&](plat::Status s) { done = s; });
    ASSERT_TRUE(done && done->ok());
    EXPECT_EQ(text(folder.path() / "exports" / "vallora_abc.gpx"), "<gpx/>");

    const fs::path named = folder.path() / "elsewhere";
    ScopedEnv env(plat::FileExport::kFolderVariable, named.c_str());
    // An export has already run in this process, so the variable is evidently read on each call
    // and not remembered from the first.
    EXPECT_EQ(plat::FileExport::defaultFolder(), named);
    // Cleared so that the earlier success cannot pass for the answer to this export.
    done.reset();
    plat::FileExport::exportFile(gpx, [&](plat::Status s) { done = s; });
    ASSERT_TRUE(done && done->ok());
    EXPECT_EQ(text(named / "vallora_abc.gpx"), "<gpx/>");

    done.reset();
    plat::FileExport::exportFile(folder.path() / "missing.gpx", [&](plat::Status s) { done = s; });
    ASSERT_TRUE(done);
    EXPECT_FALSE(*done);
}

// Answers asked for within a frame are held back until its end, so "asked" comes first although it
// is the last line of the function. They then arrive in the order of the requests.
TEST_F(ShareAndExport, InsideAFrameTheAnswersComeAtItsEnd) {
    std::vector<std::string> order;
    inFrame([&] {
        plat::FileExport::requestWritePermission([&](bool granted) {
            order.push_back(granted ? "granted" : "refused");
            plat::FileExport::exportFile(gpx,
                                         [&](plat::Status s) { order.push_back(s ? "exported" : "failed"); });
        });
        // The sheet is gone before its completion runs at the end of the frame, so the pending
        // answer must not depend on the sheet being alive.
        plat::ShareSheet sheet;
        sheet.addUrl("https://vallora.example/track/abc");
        sheet.setCompletion([&](plat::ShareResult) { order.push_back("shared"); });
        (void)sheet.show();
        order.push_back("asked");
    });
    // The export was requested while the answers were already being handed out, so it is not among
    // this frame's.
    EXPECT_EQ(order, (std::vector<std::string>{"asked", "granted", "shared"}));
    world.step(0.f); // the export asked for in the permission's answer answers at the next frame's end
    EXPECT_EQ(order.back(), "exported");

    plat::FileExport::setWritePermission(false);
    std::optional<bool> granted;
    // Outside a frame the answer comes within the call, here a refusal. TearDown grants the
    // permission again.
    plat::FileExport::requestWritePermission([&](bool g) { granted = g; });
    EXPECT_EQ(granted, false);
}

} // namespace
