# Warning and sanitizer settings shared by every target of the project.
function(vallora_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(VALLORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(VALLORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
