# The release zip: build/windows/dist/kestrova-updater-<version>.zip holds the updater, the analytics
# library, the language files, the companion programs and the install note, in one folder named like
# the zip. Part of the ordinary build, so the zip the tests check is always the current one.

# The version the program reports to the server is the one the release is named after.
set(kestrova_version_header ${CMAKE_SOURCE_DIR}/src/net/endpoints.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kestrova_version_header})
file(STRINGS ${kestrova_version_header} kestrova_version_line REGEX "kProgramVersion = \"[^\"]+\"")
string(REGEX MATCH "\"([^\"]+)\"" kestrova_version_quoted "${kestrova_version_line}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "No kProgramVersion in ${kestrova_version_header}")
endif()
set(KESTROVA_VERSION ${CMAKE_MATCH_1})

# What ships is linked without symbols or debug sections (the static run-times bring theirs), and
# without the sections nothing refers to.
foreach(program kestrova_updater tarn_analytics tarnupd checker)
  target_link_options(${program} PRIVATE -s -Wl,--gc-sections)
endforeach()

set(kestrova_dist_name kestrova-updater-${KESTROVA_VERSION})
set(kestrova_dist_root ${CMAKE_BINARY_DIR}/dist)
set(kestrova_dist_folder ${kestrova_dist_root}/${kestrova_dist_name})
set(kestrova_dist_zip ${kestrova_dist_root}/${kestrova_dist_name}.zip)
file(MAKE_DIRECTORY ${kestrova_dist_root})  # the packing step runs there

# Windows' own editor of older systems shows a note with bare line feeds as one line.
configure_file(${CMAKE_SOURCE_DIR}/res/dist/INSTALL.txt.in ${CMAKE_CURRENT_BINARY_DIR}/INSTALL.txt @ONLY
               NEWLINE_STYLE WIN32)

# The program looks for kestrova_updater.<CODE>.lng beside itself: the shipped files keep their names.
file(GLOB kestrova_language_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/lang/kestrova_updater.*.lng)

set(kestrova_dist_files
  $<TARGET_FILE:kestrova_updater>
  $<TARGET_FILE:tarn_analytics>
  $<TARGET_FILE:tarnupd>
  $<TARGET_FILE:checker>
  ${kestrova_language_files}
  ${CMAKE_CURRENT_BINARY_DIR}/INSTALL.txt)

# The folder is made afresh, so a file dropped from the release does not linger in the zip, and removed
# once packed: the reference server publishes the first kestrova_updater.exe it finds in the build
# folder, and a copy here could be an older one than the build's own.
add_custom_command(OUTPUT ${kestrova_dist_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${kestrova_dist_folder} ${kestrova_dist_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kestrova_dist_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${kestrova_dist_files} ${kestrova_dist_folder}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${kestrova_dist_zip} --format=zip ${kestrova_dist_name}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${kestrova_dist_folder}
  WORKING_DIRECTORY ${kestrova_dist_root}
  DEPENDS ${kestrova_dist_files} kestrova_updater tarn_analytics tarnupd checker
  COMMENT "Packing ${kestrova_dist_name}.zip"
  VERBATIM)
add_custom_target(dist ALL DEPENDS ${kestrova_dist_zip})
