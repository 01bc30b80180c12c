// The credential stores: the private file in the data folder and the in-memory one.
#include "platform/device/CredentialStore.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Follows one secret through its life: absent, written, read by a second store, removed. Removal
// has to take the text out of the file too, while the other entry stays.
TEST(CredentialStore, FileStoreKeepsSecretsInAPrivateFileReplacedWhole) {
    vtest::TempDataFolder folder;
    const fs::path path = folder.path() / plat::FileCredentialStore::kFileName;
    {
        plat::FileCredentialStore store;
        EXPECT_FALSE(store.get("token"));
        EXPECT_TRUE(store.remove("token")) << "removing nothing succeeds";
        EXPECT_FALSE(fs::exists(path));
        // With the umask cleared, the mode seen below is the one the store itself asks for. The
        // umask belongs to the whole process, so it is put back before the assertion, which could
        // leave the test early.
        const mode_t old = ::umask(0);
        const plat::Status set = store.set("token", "s3cret");
        ::umask(old);
        ASSERT_TRUE(set) << set.error().message;
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << "even with no umask";
        ASSERT_TRUE(store.set("other", "x"));
    }
    // A new store (the next start) reads what the last one wrote.
    plat::FileCredentialStore again;
    EXPECT_EQ(again.get("token"), "s3cret");
    ASSERT_TRUE(again.remove("token"));
    EXPECT_FALSE(again.get("token"));
    // The raw file is searched because a store that merely hid the entry would still pass the get
    // above.
    EXPECT_EQ(plat::readTextFile(path)->find("s3cret"), std::string::npos);
    EXPECT_EQ(again.get("other"), "x");
    // Replacing the file whole goes through a temporary file, and none may be left beside it after
    // the writes and the removal.
    for (const auto& e : fs::directory_iterator(folder.path()))
        EXPECT_FALSE(plat::isAtomicWriteTempName(e.path().filename().string()));
}

TEST(CredentialStore, ADamagedFileReadsEmptyAndIsReplacedAtTheNextChange) {
    vtest::TempDataFolder folder;
    const fs::path path = folder.path() / plat::FileCredentialStore::kFileName;
    // The text is cut off inside the object, so it does not parse as JSON. Reading it gives no
    // value and a log line, and the next set writes a complete file over it.
    ASSERT_TRUE(plat::writeFileAtomic(path, std::string_view("{\"token\": 12, broken"), 0600));
    vtest::LogCapture log;
    plat::FileCredentialStore store;
    EXPECT_FALSE(store.get("token"));
    EXPECT_TRUE(log.contains("damaged"));
    ASSERT_TRUE(store.set("token", "fresh"));
    plat::FileCredentialStore again;
    EXPECT_EQ(again.get("token"), "fresh");
}

// One store object is used across both folders, which shows that it neither holds on to its first
// path nor answers from values read there.
TEST(CredentialStore, TheFileFollowsTheDataFolder) {
    vtest::TempDataFolder first;
    plat::FileCredentialStore store;
    ASSERT_TRUE(store.set("token", "in-first"));
    {
        vtest::TempDataFolder second;
        EXPECT_FALSE(store.get("token")) << "another folder, another file";
        ASSERT_TRUE(store.set("token", "in-second"));
        EXPECT_TRUE(fs::exists(second.path() / plat::FileCredentialStore::kFileName));
    }
}

TEST(CredentialStore, TheProcessStoreIsTheFileWithoutASessionBusAndCanBeReplaced) {
    vtest::TempDataFolder folder;
    // With a secret service present the default store may be another kind, so the check of the
    // default is left out there.
    if (!plat::SecretServiceCredentialStore::available()) {
        plat::setCredentialStore(nullptr);
        EXPECT_EQ(plat::credentialStore().kind(), "file");
    }
    // The test keeps its own shared pointer, so it can look into the store directly after
    // installing it for the process.
    auto memory = std::make_shared<plat::MemoryCredentialStore>();
    plat::setCredentialStore(memory);
    ASSERT_TRUE(plat::credentialStore().set("token", "t"));
    EXPECT_EQ(memory->get("token"), "t");
    EXPECT_FALSE(fs::exists(folder.path() / plat::FileCredentialStore::kFileName));
    // The installed store is process-wide and would otherwise carry over into later tests.
    plat::setCredentialStore(nullptr);
}

} // namespace
