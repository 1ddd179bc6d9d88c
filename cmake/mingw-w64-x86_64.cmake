# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model),
# tests run under wine:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build/windows -j && ctest --test-dir build/windows
# the .zip alone (no test built):
#   cmake -S . -B build/windows-zip -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBUILD_TESTING=OFF
#   cmake --build build/windows-zip -j && (cd build/windows-zip && cpack)
# cmake/wine.cmake makes wine the tests' emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

include(${CMAKE_CURRENT_LIST_DIR}/windows_tools.cmake)
set(CMAKE_C_COMPILER ${ZW_MINGW_CC})
set(CMAKE_CXX_COMPILER ${ZW_MINGW_CXX})
set(CMAKE_RC_COMPILER ${ZW_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZW_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in: the executables need no DLL beyond Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
