# The Windows .zip: every installed executable (install(TARGETS ...) puts
# them in the zip's top folder), every man page of doc/ rendered as plain
# text, the licence and the README for Windows users, all text with CR LF
# line ends, the map page's picture, and the demo in a folder of its own.
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# A text file with CR LF line ends in the build tree, installed as `name`.
function(zw_install_dos_text source name)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/package/${name}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${CMAKE_BINARY_DIR}/package/${name}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/dos_text.cmake
    DEPENDS ${source} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/dos_text.cmake
    VERBATIM)
  install(FILES ${CMAKE_BINARY_DIR}/package/${name} DESTINATION .)
  list(APPEND ZW_PACKAGE_TEXTS ${CMAKE_BINARY_DIR}/package/${name})
  set(ZW_PACKAGE_TEXTS ${ZW_PACKAGE_TEXTS} PARENT_SCOPE)
endfunction()

set(ZW_PACKAGE_TEXTS)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
find_program(ZW_GROFF groff)
# zw_man_pages: the top-level CMakeLists.txt's list of doc/*.1.
foreach(page ${zw_man_pages})
  get_filename_component(stem ${page} NAME_WE)
  if(ZW_GROFF)
    # -P-cbou: plain characters, no overstriking for bold and underline.
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/package/${stem}.man.txt
      COMMAND ${ZW_GROFF} -man -Tutf8 -P-cbou ${page} > ${CMAKE_BINARY_DIR}/package/${stem}.man.txt
      DEPENDS ${page})
    zw_install_dos_text(${CMAKE_BINARY_DIR}/package/${stem}.man.txt ${stem}.txt)
  else()
    message(WARNING "groff not found: ${stem}.1 goes into the package unrendered")
    zw_install_dos_text(${page} ${stem}.1.txt)
  endif()
endforeach()
zw_install_dos_text(${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/README.txt README.txt)

# The demo, ready to run: the scenery files built from demo/zurich.txt and
# the zone list, in a folder of their own. The builder runs on the build
# machine: ZW_HOST_BGLBUILD names one (the tests pass the Linux build's);
# without it one is built here from the same sources with the machine's own
# compiler.
set(ZW_HOST_BGLBUILD "" CACHE FILEPATH "A bglbuild that runs on this machine (for the zip's demo)")
set(zw_demo_dir ${CMAKE_BINARY_DIR}/package/demo)
set(zw_demo_files ${zw_demo_dir}/LSZH.BGL ${zw_demo_dir}/SWISS.BGL)
if(ZW_HOST_BGLBUILD)
  set(zw_host_bglbuild ${ZW_HOST_BGLBUILD})
  set(zw_host_bglbuild_target)
else()
  include(ExternalProject)
  ExternalProject_Add(zw_host_tools
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/host-tools
    CMAKE_ARGS -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target bglbuild
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/host-tools/bglbuild
    EXCLUDE_FROM_ALL TRUE)
  set(zw_host_bglbuild ${CMAKE_BINARY_DIR}/host-tools/bglbuild)
  set(zw_host_bglbuild_target zw_host_tools)
endif()
add_custom_command(
  OUTPUT ${zw_demo_files}
  COMMAND ${zw_host_bglbuild} ${CMAKE_CURRENT_SOURCE_DIR}/demo/zurich.txt ${zw_demo_dir}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/demo/zurich.txt ${zw_host_bglbuild_target}
  VERBATIM)
add_custom_command(
  OUTPUT ${zw_demo_dir}/ZURICH.ZNL
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/demo/ZURICH.ZNL
          -DOUT=${zw_demo_dir}/ZURICH.ZNL -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/dos_text.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/demo/ZURICH.ZNL ${CMAKE_CURRENT_SOURCE_DIR}/cmake/dos_text.cmake
  VERBATIM)
install(FILES ${zw_demo_files} ${zw_demo_dir}/ZURICH.ZNL DESTINATION demo)
list(APPEND ZW_PACKAGE_TEXTS ${zw_demo_files} ${zw_demo_dir}/ZURICH.ZNL)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
  zw_install_dos_text(${CMAKE_CURRENT_SOURCE_DIR}/LICENSE LICENSE.txt)
endif()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/doc/preview-map.png DESTINATION .)
add_custom_target(package_texts ALL DEPENDS ${ZW_PACKAGE_TEXTS})
