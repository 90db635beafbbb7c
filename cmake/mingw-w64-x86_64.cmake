# Cross build for 64-bit Windows with MinGW-w64; the tests run under Wine.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)

# Fully static programs run under Wine without copying the runtime DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and gtest_discover_tests start the programs through Wine.
get_filename_component(_kirvo_wine_run "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_kirvo_wine_run}")

# A Qt and an RE2 built for MinGW (scripts/qt-mingw, scripts/re2-mingw) are
# searched like the cross compiler's own libraries.
if(KIRVO_QT_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${KIRVO_QT_PREFIX}")
endif()
if(KIRVO_RE2_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${KIRVO_RE2_PREFIX}")
endif()
