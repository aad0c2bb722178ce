tg_add_fuzzer(fuzz_skinned SOURCES ${CMAKE_CURRENT_LIST_DIR}/skinned_fuzz.cpp
              LIBS tg_render tg_resources tg_platform_test)
