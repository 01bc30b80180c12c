# Runs the program headless into a fresh data folder and checks that it wrote a PNG screenshot.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${APP}" --headless --frames 3 --size 320x200 --data-dir "${OUT}/data"
                        --screenshot "${OUT}/shot.png"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vallora exited with ${rc}")
endif()
file(READ "${OUT}/shot.png" head LIMIT 8 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "no PNG written (${head})")
endif()
execute_process(COMMAND "${APP}" --frames nope RESULT_VARIABLE bad OUTPUT_QUIET ERROR_QUIET)
if(NOT bad EQUAL 2)
    message(FATAL_ERROR "a bad flag gave ${bad}, not 2")
endif()
