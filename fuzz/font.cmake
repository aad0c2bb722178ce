tg_add_fuzzer(fuzz_font SOURCES ${CMAKE_CURRENT_LIST_DIR}/font_fuzz.cpp LIBS tg_render tg_platform_test)
