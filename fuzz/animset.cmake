tg_add_fuzzer(fuzz_animset SOURCES ${CMAKE_CURRENT_LIST_DIR}/animset_fuzz.cpp LIBS tg_scene tg_platform_test)
