# Shared build rules for the game's own targets.

set(VELMORA_WARNINGS -Wall -Wextra -Wpedantic -Werror)

function(velmora_warnings target)
  target_compile_options(${target} PRIVATE ${VELMORA_WARNINGS})
endfunction()

# Every program a user runs (the game and its tools) is built into one folder,
# <build>/bin, whichever source folder defines it.
set(VELMORA_PROGRAM_DIR ${PROJECT_BINARY_DIR}/bin)
function(velmora_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_PROGRAM_DIR})
endfunction()

# The operating system the game is built for: a folder's <Name><Port>.cpp files
# (OsPosix.cpp, OsWeb.cpp...) are ports of one seam, and only those of
# ${VELMORA_OS} are compiled.
if(EMSCRIPTEN)
  set(VELMORA_OS Web)
elseif(WIN32)
  set(VELMORA_OS Windows)
else()
  set(VELMORA_OS Posix)
endif()

file(WRITE ${PROJECT_BINARY_DIR}/web-native-only.txt "")

# velmora_library(<name> [DEPS <targets>...] [NATIVE_ONLY <files>...])
# One library per source folder: every .cpp directly in the calling folder. Of
# the <Name><Port>.cpp files (Posix, Windows, Web) only this platform's are
# compiled. NATIVE_ONLY files wrap what the web has no counterpart for: the web
# build leaves them out (its <Name>Web.cpp stands in where a caller needs it),
# and every build lists them in <build>/web-native-only.txt for
# scripts/web-check-sources.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;NATIVE_ONLY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(ports ${sources})
  list(FILTER ports INCLUDE REGEX "(Posix|Windows|Web)\\.cpp$")
  list(FILTER ports EXCLUDE REGEX "${VELMORA_OS}\\.cpp$")
  if(ports)
    list(REMOVE_ITEM sources ${ports})
  endif()
  list(TRANSFORM ARG_NATIVE_ONLY PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  foreach(file IN LISTS ARG_NATIVE_ONLY)
    file(APPEND ${PROJECT_BINARY_DIR}/web-native-only.txt "${file}\n")
  endforeach()
  if(EMSCRIPTEN AND ARG_NATIVE_ONLY)
    list(REMOVE_ITEM sources ${ARG_NATIVE_ONLY})
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    # A folder whose code is still to come: keep the target so others can link it.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_stub.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  velmora_warnings(${name})
endfunction()

# velmora_test(<name> [DEPS <targets>...])
# One test program per test folder: every .cpp directly in the calling folder.
function(velmora_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} velmora_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  velmora_warnings(${name})
  # Cases of parameterised tests are named by their generators; CMake's pretty
  # values would glue the printed parameter onto those names.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "VELMORA_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()
