# The engine built to WebAssembly for the map page: the path from a
# record's position fields to its fate (the zone-entry parser, the walks'
# decoding, the zone decision, the near-miss rule, the notes on entries),
# compiled from the programs' own sources by clang for wasm32-wasi with
# Debian's wasi-libc, libc++-14-dev-wasm32, libclang-rt-14-dev-wasm32 and
# lld. Where that toolchain is missing the module is not built, and
# ZW_WASM_MISSING says why.
set(zw_wasm_sources
  src/wasm/engine_exports.cc
  src/zonelist/entry_reader.cc src/zonelist/object_kinds.cc src/zonelist/parser.cc
  src/zonelist/zone_entry.cc src/zonelist/zone_list_line.cc
  src/geo/coordinates.cc src/geo/exact_math.cc src/geo/zone.cc
  src/bgl/scenery_file.cc src/bgl/tex_cell.cc
  src/preview/entry_notes.cc src/preview/json_text.cc src/preview/near_miss.cc
  src/preview/zone_outline.cc
  src/driver/extended_float.cc src/driver/position_text.cc
  src/platform/disk.cc src/platform/number_format.cc src/platform/platform_error.cc
  src/platform/utf8.cc)
list(TRANSFORM zw_wasm_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
set(ZW_WASM_ENGINE ${CMAKE_BINARY_DIR}/zonewipe_engine.wasm)
set(ZW_WASM_MISSING "")

find_program(ZW_WASM_CXX NAMES clang++-14 clang++)
if(NOT ZW_WASM_CXX)
  set(ZW_WASM_MISSING "clang++-14 not found (install clang)")
else()
  # The same flags as the host build: floating point is behaviour.
  set(zw_wasm_flags --target=wasm32-wasi --sysroot=/usr -std=c++20 -O2 -Wall -Wextra
      -ffp-contract=off -fno-fast-math -fexceptions -I${CMAKE_CURRENT_SOURCE_DIR}/src)
  set(zw_wasm_link -mexec-model=reactor -fuse-ld=lld -Wl,--strip-all)
  # A small program of the C++ library, linked as the module is.
  set(zw_probe ${CMAKE_BINARY_DIR}/wasm_probe)
  file(MAKE_DIRECTORY ${zw_probe})
  file(WRITE ${zw_probe}/probe.cc
       "#include <string>\n#include <sstream>\n"
       "extern \"C\" int probe(int n) { std::ostringstream o; o << n; return (int)o.str().size(); }\n")
  execute_process(
    COMMAND ${ZW_WASM_CXX} ${zw_wasm_flags} ${zw_wasm_link} ${zw_probe}/probe.cc
            -o ${zw_probe}/probe.wasm
    RESULT_VARIABLE zw_probe_status OUTPUT_VARIABLE zw_probe_out ERROR_VARIABLE zw_probe_out)
  if(NOT zw_probe_status EQUAL 0)
    string(REGEX MATCH "[^\n]*(error|not found)[^\n]*" zw_probe_error "${zw_probe_out}")
    set(ZW_WASM_MISSING "${ZW_WASM_CXX} cannot build for wasm32-wasi (install wasi-libc, "
        "libc++-14-dev-wasm32, libclang-rt-14-dev-wasm32 and lld-14): ${zw_probe_error}")
    string(REPLACE ";" "" ZW_WASM_MISSING "${ZW_WASM_MISSING}")
  endif()
endif()

if(ZW_WASM_MISSING)
  message(STATUS "WebAssembly engine not built: ${ZW_WASM_MISSING}")
else()
  file(GLOB_RECURSE zw_wasm_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h)
  add_custom_command(OUTPUT ${ZW_WASM_ENGINE}
    COMMAND ${ZW_WASM_CXX} ${zw_wasm_flags} ${zw_wasm_link} ${zw_wasm_sources} -o ${ZW_WASM_ENGINE}
    DEPENDS ${zw_wasm_sources} ${zw_wasm_headers}
    COMMENT "Building the WebAssembly engine zonewipe_engine.wasm"
    VERBATIM)
  add_custom_target(zw_wasm_engine ALL DEPENDS ${ZW_WASM_ENGINE})
endif()
