# Runs a cross build's Windows executables (the tests, and the test
# discovery at build time) under wine, in a wine prefix of the build tree's
# own (or $WINEPREFIX), made once when the build tree is configured.
include(${CMAKE_CURRENT_LIST_DIR}/windows_tools.cmake)
find_program(ZW_WINE NAMES ${ZW_WINE_NAMES} PATHS ${ZW_WINE_PATHS} NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZW_WINE)
  message(STATUS "wine not found: the Windows tests cannot run here")
  return()
endif()
if(DEFINED ENV{WINEPREFIX})
  set(ZW_WINEPREFIX_DEFAULT $ENV{WINEPREFIX})
else()
  set(ZW_WINEPREFIX_DEFAULT ${CMAKE_BINARY_DIR}/wineprefix)
endif()
set(ZW_WINEPREFIX ${ZW_WINEPREFIX_DEFAULT} CACHE PATH "wine prefix the Windows tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${ZW_WINEPREFIX} WINEDEBUG=-all ${ZW_WINE})
if(NOT EXISTS ${ZW_WINEPREFIX}/system.reg)
  message(STATUS "Creating the wine prefix ${ZW_WINEPREFIX}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${ZW_WINEPREFIX} WINEDEBUG=-all
            ${ZW_WINE} wineboot --init
    OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
  # wineboot returns before the prefix is written out; the server's end
  # marks it done.
  find_program(ZW_WINESERVER NAMES wineserver64 wineserver PATHS ${ZW_WINE_PATHS}
               NO_CMAKE_FIND_ROOT_PATH)
  if(ZW_WINESERVER)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${ZW_WINEPREFIX}
                            ${ZW_WINESERVER} --wait TIMEOUT 300)
  endif()
endif()
