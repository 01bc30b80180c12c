# Warning and sanitizer settings shared by every target of the project.
function(vallora_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wpedantic)
    if(VALLORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# "lines" keeps only the line tables (-g1): enough for sanitizer and crash stack traces, and the
# sanitizer and fuzz trees compile and link much faster without the full debug information.
set(VALLORA_DEBUG_INFO "" CACHE STRING "Debug information: empty for the build type's own, or \"lines\"")
set_property(CACHE VALLORA_DEBUG_INFO PROPERTY STRINGS "" lines)
if(VALLORA_DEBUG_INFO STREQUAL "lines")
    add_compile_options(-g1)
elseif(NOT VALLORA_DEBUG_INFO STREQUAL "")
    message(FATAL_ERROR "VALLORA_DEBUG_INFO must be empty or \"lines\", not \"${VALLORA_DEBUG_INFO}\"")
endif()

# lld links the large test executables several times faster than the default linker
# (scripts/packages.txt installs it). Empty: the compiler's default linker.
set(VALLORA_LINKER lld CACHE STRING "Linker for -fuse-ld= (empty: the compiler's default)")
if(VALLORA_LINKER)
    include(CheckLinkerFlag)
    string(MAKE_C_IDENTIFIER "VALLORA_HAVE_LINKER_${VALLORA_LINKER}" linker_check)
    check_linker_flag(CXX "-fuse-ld=${VALLORA_LINKER}" ${linker_check})
    if(${linker_check})
        add_link_options(-fuse-ld=${VALLORA_LINKER})
    else()
        message(WARNING "The compiler cannot link with -fuse-ld=${VALLORA_LINKER} (scripts/install-deps.sh installs "
                        "it): using the default linker")
    endif()
endif()

# Calls inside a shared library may bind to its own definitions, so GCC inlines them as in a static
# build; nothing of ours is meant to be replaced from outside the library.
if(VALLORA_SHARED_LIBS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fno-semantic-interposition)
endif()

if(VALLORA_SANITIZE AND VALLORA_SANITIZE_THREAD)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: use two build trees")
endif()
if(VALLORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VALLORA_SANITIZE_THREAD)
    # -Wno-tsan: GCC warns that ThreadSanitizer does not model std::atomic_thread_fence, which
    # Boost.Asio's handler invocation uses; our own code uses no fences.
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
    add_link_options(-fsanitize=thread)
endif()
if(VALLORA_BUILD_FUZZ)
    # libFuzzer ships with clang only; scripts/fuzz.sh configures build/fuzz with clang.
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VALLORA_BUILD_FUZZ needs clang and clang++ (libFuzzer), not "
                            "${CMAKE_C_COMPILER_ID}/${CMAKE_CXX_COMPILER_ID}: configure a tree of its own with "
                            "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++, or run scripts/fuzz.sh")
    endif()
    if(VALLORA_SANITIZE OR VALLORA_SANITIZE_THREAD)
        message(FATAL_ERROR "VALLORA_BUILD_FUZZ brings its own sanitizers: leave VALLORA_SANITIZE and "
                            "VALLORA_SANITIZE_THREAD off")
    endif()
    # Every library gets the coverage hooks the fuzzer steers by; only the fuzz targets link its main.
    # Assertions stay on whatever the build type. clang 14 cannot emit the function-type check of
    # UBSan together with the coverage hooks in coroutines ("Cannot represent a difference across
    # sections"), so that one check is left out.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                        -fno-omit-frame-pointer -fno-sanitize-recover=undefined -UNDEBUG)
    add_link_options(-fsanitize=address,undefined)
endif()
