#pragma once
// The device's unique identifier: on this platform a random id made once per installation and kept
// in the data folder ("device-id"), so that it says nothing about the machine or its owner.
#include <string>

namespace plat {

// 32 lower-case hexadecimal digits, the same for every call while the data folder keeps its file.
// "n/a" when the id can neither be read nor stored. Main thread.
std::string deviceUniqueIdentifier();

} // namespace plat
