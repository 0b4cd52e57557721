# SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# What the project's programs that are not installed share: the tests, benchmarks, fuzz targets,
# the simulator, the demo and the generators. The paths one program needs of another are written
# here once.

# Where the demo display looks for the simulator's end of the pseudo-terminal, and where
# whatever starts the two together puts it.
set(DIAL_DEMO_RADIO_LINK "${PROJECT_BINARY_DIR}/radiosim-link")

# A cross build whose programs run under an emulator (cmake/aarch64-linux-gnu.cmake): CTest puts
# the emulator before each test's own program, and a program a test starts goes through a
# launcher (dial_program_path). Empty in a native build.
set(DIAL_EMULATOR "")
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(DIAL_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}")
endif()

# dial_program_path(<variable> <program>): the path by which a test or a test's script starts
# the built <program> (an add_dial_program target): its file, or under an emulator its launcher,
# a shell script that execs the emulator on the file, so the process a test signals or waits for
# is the program's own.
function(dial_program_path variable program)
    if(DIAL_EMULATOR)
        set(launcher "${PROJECT_BINARY_DIR}/emulated/${program}")
        get_property(made GLOBAL PROPERTY DIAL_LAUNCHERS)
        if(NOT program IN_LIST made)
            set_property(GLOBAL APPEND PROPERTY DIAL_LAUNCHERS ${program})
            list(JOIN DIAL_EMULATOR "' '" emulator)
            file(GENERATE OUTPUT "${launcher}"
                 CONTENT "#!/bin/sh\nexec '${emulator}' '$<TARGET_FILE:${program}>' \"$@\"\n"
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
        endif()
        set(${variable} "${launcher}" PARENT_SCOPE)
    else()
        set(${variable} "$<TARGET_FILE:${program}>" PARENT_SCOPE)
    endif()
endfunction()

# dial_runs(<target> <program>...): <target> starts the given programs of this build (radiosim,
# transceiver-display-demo, barewindow, displayonlink), or preloads the modemlines library into
# one. It is told each one's path as a compile definition and is built after it.
function(dial_runs target)
    foreach(program IN LISTS ARGN)
        if(program STREQUAL "modemlines")
            # A library, loaded by the program it goes into, under the emulator as that program.
            target_compile_definitions(${target} PRIVATE
                MODEM_LINES_PATH="$<TARGET_FILE:modemlines>")
            target_link_libraries(${target} PRIVATE modemlinerecord)
            add_dependencies(${target} modemlines)
            continue()
        endif()
        dial_program_path(path ${program})
        if(program STREQUAL "radiosim")
            target_compile_definitions(${target} PRIVATE RADIOSIM_PATH="${path}")
        elseif(program STREQUAL "transceiver-display-demo")
            target_compile_definitions(${target} PRIVATE
                DEMO_PATH="${path}"
                DEMO_RADIO_LINK="${DIAL_DEMO_RADIO_LINK}")
        elseif(program STREQUAL "barewindow")
            target_compile_definitions(${target} PRIVATE BARE_PATH="${path}")
        elseif(program STREQUAL "displayonlink")
            target_compile_definitions(${target} PRIVATE DISPLAY_ON_LINK_PATH="${path}")
        else()
            message(FATAL_ERROR "dial_runs: ${target} runs ${program}, which has no path here")
        endif()
        add_dependencies(${target} ${program})
    endforeach()
endfunction()

# add_dial_program(<name> SOURCES <files>... [LIBS <targets>...] [RUNS <programs>...]
#                  [TEST_SUPPORT]): a program of the build tree with the project's warnings.
# TEST_SUPPORT gives it the helpers in tests/support; RUNS is as for dial_runs.
function(add_dial_program name)
    cmake_parse_arguments(ARG "TEST_SUPPORT" "" "SOURCES;LIBS;RUNS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    dial_warnings(${name})
    if(ARG_TEST_SUPPORT)
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    endif()
    dial_runs(${name} ${ARG_RUNS})
endfunction()
