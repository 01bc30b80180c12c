// A process that saves the stored preferences as fast as it can, for the test that kills it at
// random moments. It starts as the program does (removing what interrupted saves left), prints
// "ready" once the first save is on disk, and saves a large, changing value until it is killed.
//   preferences_save_loop DATA_FOLDER
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: preferences_save_loop DATA_FOLDER\n", stderr);
        return 2;
    }
    plat::setDataFolder(argv[1]);
    plat::removeInterruptedSaves();
    // Large enough that a kill often lands while the temporary file is being written.
    std::string blob(std::size_t(1) << 18, 'x');
    for (int i = 0;; ++i) {
        plat::Preferences::setInt("counter", i);
        blob[static_cast<std::size_t>(i) % blob.size()] = static_cast<char>('a' + i % 26);
        plat::Preferences::setString("blob", blob);
        if (!plat::Preferences::save()) return 1;
        if (i == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
