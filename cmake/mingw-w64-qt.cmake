# Cross build of Qt's own libraries for 64-bit Windows with MinGW-w64. Unlike
# our programs, the DLLs use the shared C++ runtime, which is deployed beside
# them.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)
