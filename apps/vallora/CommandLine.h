#pragma once
// The program's flags.
#include "platform/core/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vallora {

struct CommandLineOptions {
    std::filesystem::path dataDir;    // --data-dir DIR
    bool headless = false;            // --headless
    int frames = 0;                   // --frames N (0: run until closed)
    bool untilLoaded = false;         // --until-loaded
    std::filesystem::path screenshot; // --screenshot FILE.png
    int width = 1280, height = 720;   // --size WxH
    std::vector<std::string> open;    // --open URL|FILE, kept for the deep-link and file handlers
    bool help = false;
};

// The flags, or an error naming the first bad one.
plat::Result<CommandLineOptions> parseCommandLine(int argc, const char* const* argv);

const char* usageText();

} // namespace vallora
