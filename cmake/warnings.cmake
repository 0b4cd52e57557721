# SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# dial_warnings(<target>...): the compiler's warnings for the project's own targets, chosen per
# compiler and set on each target rather than on the whole tree.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(DIAL_WARNING_OPTIONS -Wall -Wextra -Wpedantic)
elseif(MSVC)
    set(DIAL_WARNING_OPTIONS /W4 /permissive-)
else()
    set(DIAL_WARNING_OPTIONS)
endif()

function(dial_warnings)
    foreach(target IN LISTS ARGN)
        target_compile_options(${target} PRIVATE ${DIAL_WARNING_OPTIONS})
    endforeach()
endfunction()
