tg_add_fuzzer(fuzz_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_fuzz.cpp LIBS tg_text tg_platform_test)
