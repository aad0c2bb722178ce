# Helpers that keep each folder's CMakeLists.txt to a few lines.

add_library(tg_warnings INTERFACE)
target_compile_options(tg_warnings INTERFACE -Wall -Wextra)

# tg_engine_library(NAME [DEPS lib...] [PUBLIC_LIBS lib...])
# Builds every .cpp of the calling folder (recursively) into a static library
# tg_NAME and adds it to the whole-engine target.
function(tg_engine_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(tg_${name} STATIC ${srcs})
  target_include_directories(tg_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tg_${name} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS} PRIVATE tg_warnings)
  set_property(GLOBAL APPEND PROPERTY TG_ENGINE_LIBS tg_${name})
endfunction()

# tg_add_test(NAME SOURCES src... [LIBS lib...])
# A GoogleTest executable whose cases ctest lists one by one. Window tests get
# a real GL context on Mesa without a display; audio tests no sound device.
function(tg_add_test name)
  if(NOT TG_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tg_test_support GTest::gtest GTest::gmock tg_warnings)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
  # The environment is set from a file ctest reads after the discovered list:
  # gtest_discover_tests splits a list-valued ENVIRONMENT into separate
  # properties, so only its first variable would arrive.
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT\n"
    "    \"SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;TG_SOURCE_DIR=${PROJECT_SOURCE_DIR};TG_BINARY_DIR=${PROJECT_BINARY_DIR}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()

# tg_add_bench(NAME SOURCES src... [LIBS lib...])
function(tg_add_bench name)
  if(NOT TG_BUILD_BENCH OR TG_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark tg_warnings)
endfunction()

# tg_add_fuzzer(NAME SOURCES src... [LIBS lib...])
# Seed corpus: fuzz/corpus/NAME/.
function(tg_add_fuzzer name)
  if(NOT TG_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tg_warnings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY TG_FUZZERS ${name})
endfunction()

# tg_add_tool(NAME [GAME] SOURCES src... [LIBS lib...])
# GAME: a helper the installed game runs, installed beside it.
function(tg_add_tool name)
  if(NOT TG_BUILD_TOOLS OR TG_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "GAME" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tg_warnings)
  if(ARG_GAME)
    install(TARGETS ${name} RUNTIME DESTINATION ${TG_INSTALL_GAMESDIR} COMPONENT game)
  else()
    # For content authors only: `cmake --install BUILD --component authors`.
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT authors
            EXCLUDE_FROM_ALL)
  endif()
endfunction()
