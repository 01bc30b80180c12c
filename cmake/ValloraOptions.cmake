# Warning and sanitizer settings shared by every target of the project.
function(vallora_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wpedantic)
    if(VALLORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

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
