#pragma once
// Files handed to the program on its command line (--open FILE), as the phone hands an opened file
// to the app: an OpenAir airspace text (a name containing "txt") is imported by the airspace layer
// of the loaded map scene. Anything else is logged as not handled here. Main thread only.
#include <string>

namespace vallora {

// True when the file was read and handed on.
bool openFileWithTheApp(const std::string& path);

} // namespace vallora
