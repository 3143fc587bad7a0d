# Compiler settings shared by every target of the project.

add_library(kestrova_options INTERFACE)
target_compile_options(kestrova_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports overlapping copies inside std::string assignments that cannot happen (bug 105329).
  target_compile_options(kestrova_options INTERFACE -Wno-restrict)
endif()
target_compile_definitions(kestrova_options INTERFACE
  KESTROVA_BASE_URL="${KESTROVA_BASE_URL}"
  KESTROVA_ANALYTICS_URL="${KESTROVA_ANALYTICS_URL}"
  KESTROVA_TRACKING_ID="${KESTROVA_TRACKING_ID}"
  KESTROVA_FACEBOOK_URL="${KESTROVA_FACEBOOK_URL}"
  KESTROVA_GOOGLEPLUS_URL="${KESTROVA_GOOGLEPLUS_URL}")

if(KESTROVA_WINDOWS)
  # Vista is the oldest system the program declares; ANSI entry points throughout (8-bit texts).
  target_compile_definitions(kestrova_options INTERFACE _WIN32_WINNT=0x0600 WINVER=0x0600 NOMINMAX
    WIN32_LEAN_AND_MEAN STRICT)
  # Run-times linked statically: the binaries need no mingw DLL beside them.
  target_link_options(kestrova_options INTERFACE -static -static-libgcc -static-libstdc++)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run CACHE FILEPATH "" FORCE)
elseif(KESTROVA_SANITIZE)
  target_compile_options(kestrova_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=all)
  target_link_options(kestrova_options INTERFACE -fsanitize=address,undefined)
endif()

# kestrova_library(<area> PORTABLE <src...> POSIX <src...> WIN <src...> DEPS <areas...> WINLIBS <libs...>)
# makes the static library kestrova_<area>: PORTABLE sources (no <windows.h>) are built in both
# configurations; WIN sources (*_win.cpp) only for the target; POSIX sources only natively (the native
# side of a primitive such as the clock). Each area also gets its own test binaries, so a change in one
# area never stops another area's tests from building.
function(kestrova_library area)
  cmake_parse_arguments(ARG "" "" "PORTABLE;POSIX;WIN;DEPS;WINLIBS" ${ARGN})
  set(sources ${ARG_PORTABLE})
  if(KESTROVA_WINDOWS)
    list(APPEND sources ${ARG_WIN})
  else()
    list(APPEND sources ${ARG_POSIX})
  endif()
  add_library(kestrova_${area} STATIC ${sources})
  target_include_directories(kestrova_${area} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(kestrova_${area} PUBLIC kestrova_options)
  foreach(dep IN LISTS ARG_DEPS)
    target_link_libraries(kestrova_${area} PUBLIC kestrova_${dep})
  endforeach()
  if(KESTROVA_WINDOWS AND ARG_WINLIBS)
    target_link_libraries(kestrova_${area} PUBLIC ${ARG_WINLIBS})
  endif()
endfunction()

# kestrova_unit_test(<name> <sources...> LIBS <libs...>): GoogleTest binary of portable tests, built
# natively (under the sanitizers) and for the target (run through Wine), registered as one test.
function(kestrova_unit_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kestrova_options GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# kestrova_language_files(<target>): the shipped language files copied beside the target's program as
# <target>.<CODE>.lng (a program looks for files named after itself), and copied again whenever one of
# them changes.
file(GLOB kestrova_shipped_languages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/lang/kestrova_updater.*.lng)
function(kestrova_language_files target)
  set(copies)
  foreach(source IN LISTS kestrova_shipped_languages)
    string(REGEX REPLACE "^.*/kestrova_updater\\." "" suffix ${source})
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${target}.${suffix})
    add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy} DEPENDS ${source})
    list(APPEND copies ${copy})
  endforeach()
  add_custom_target(${target}_language_files DEPENDS ${copies})
  add_dependencies(${target} ${target}_language_files)
endfunction()
