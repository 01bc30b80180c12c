# Every library comes from Debian 12 packages (scripts/packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(TIFF REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(pugixml REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip) # its CMake files want libzip-tools
find_package(glfw3 3.3 REQUIRED)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1) # the Secret Service for account tokens

# protozero is header-only and ships no CMake files.
find_path(PROTOZERO_INCLUDE_DIR protozero/pbf_reader.hpp REQUIRED)
add_library(vallora_protozero INTERFACE)
target_include_directories(vallora_protozero SYSTEM INTERFACE "${PROTOZERO_INCLUDE_DIR}")

if(VALLORA_BUILD_TESTS)
    find_package(GTest REQUIRED)
    # cpp-httplib is header-only; used by the loopback test servers only.
    find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
    list(APPEND CMAKE_MODULE_PATH /usr/share/cmake/geographiclib)
    find_package(GeographicLib REQUIRED)
endif()
if(VALLORA_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
