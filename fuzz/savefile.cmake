tg_add_fuzzer(fuzz_savefile SOURCES ${CMAKE_CURRENT_LIST_DIR}/savefile_fuzz.cpp
              LIBS tg_persist tg_script tg_platform_test)
