# The Windows .zip: every installed executable (install(TARGETS ...) puts
# them in the zip's top folder), every man page of doc/ rendered as plain
# text, the licence and the README for Windows users, all text with CR LF
# line ends.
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
file(GLOB zw_man_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/*.1)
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
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
  zw_install_dos_text(${CMAKE_CURRENT_SOURCE_DIR}/LICENSE LICENSE.txt)
endif()
add_custom_target(package_texts ALL DEPENDS ${ZW_PACKAGE_TEXTS})
