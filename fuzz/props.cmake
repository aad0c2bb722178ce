tg_add_fuzzer(fuzz_props SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/props_fuzz.cpp LIBS tg_props tg_platform_test)
