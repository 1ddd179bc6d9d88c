# The tools of the Windows build, named once: read by the cross build (the
# toolchain file, wine.cmake, cross_gtest.cmake) and by the Linux build's
# tests of it (tests/windows), which look for them before they start it.
set(ZW_MINGW_PREFIX x86_64-w64-mingw32)
# The C++ cross compiler, of mingw-w64's posix thread model.
set(ZW_MINGW_CXX ${ZW_MINGW_PREFIX}-g++-posix)
set(ZW_MINGW_CC ${ZW_MINGW_PREFIX}-gcc-posix)
# wine, which runs the Windows programs and tests.
set(ZW_WINE_NAMES wine64 wine)
set(ZW_WINE_PATHS /usr/lib/wine)
# GoogleTest's sources, built for the Windows tests.
set(ZW_GTEST_SOURCE_DEFAULT /usr/src/googletest)
