tg_add_fuzzer(fuzz_persist SOURCES ${CMAKE_CURRENT_LIST_DIR}/persist_fuzz.cpp
              LIBS tg_persist tg_script tg_platform_test)
