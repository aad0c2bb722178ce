tg_add_fuzzer(fuzz_pathfind SOURCES ${CMAKE_CURRENT_LIST_DIR}/pathfind_fuzz.cpp
              LIBS tg_characters tg_platform_test)
