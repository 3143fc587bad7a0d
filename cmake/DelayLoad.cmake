# Libraries of the system that the programs need only after their start: linked as kestrova_delayed_<name>
# (ole32, oleaut32, wintrust) in place of <name>, they are loaded at the first call into them instead of
# at the start. Each delay-import library is made with dlltool from every export the system's import
# library declares. (Under Wine, loading COM's libraries and the signature check's at the start took about
# a third of a bare window's whole start; the updater needs them only for the autorun task, the desktop
# shell, screen readers and time-stamped signatures.)
find_program(KESTROVA_DLLTOOL i686-w64-mingw32-dlltool REQUIRED)
find_program(KESTROVA_NM i686-w64-mingw32-nm REQUIRED)

function(kestrova_delayed_library name)
  set(folder ${CMAKE_BINARY_DIR}/delay-load)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=lib${name}.a
                  OUTPUT_VARIABLE imports OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS ${imports})
    message(FATAL_ERROR "No import library lib${name}.a")
  endif()
  execute_process(COMMAND ${KESTROVA_NM} -g --defined-only ${imports} OUTPUT_VARIABLE symbols
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot read ${imports}")
  endif()
  # "__imp__CoInitialize@4" names the export "CoInitialize@4" (stdcall, decorated).
  string(REGEX MATCHALL "__imp__[A-Za-z0-9_@?$]+" entries "${symbols}")
  list(TRANSFORM entries REPLACE "^__imp__" "")
  list(REMOVE_DUPLICATES entries)
  list(JOIN entries "\n" exports)
  set(def ${folder}/${name}.def)
  set(library ${folder}/lib${name}_delayed.a)
  file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY ${name}.dll\nEXPORTS\n${exports}\n")
  add_custom_command(OUTPUT ${library}
    COMMAND ${KESTROVA_DLLTOOL} --kill-at --input-def ${def} --dllname ${name}.dll --output-delaylib ${library}
    DEPENDS ${def}
    VERBATIM)
  add_custom_target(kestrova_delayed_${name}_library DEPENDS ${library})
  add_library(kestrova_delayed_${name} INTERFACE)
  target_link_libraries(kestrova_delayed_${name} INTERFACE ${library} delayimp)
  add_dependencies(kestrova_delayed_${name} kestrova_delayed_${name}_library)
endfunction()

foreach(name ole32 oleaut32 wintrust)
  kestrova_delayed_library(${name})
endforeach()
