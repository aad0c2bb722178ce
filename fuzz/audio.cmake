tg_add_fuzzer(fuzz_audio SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_fuzz.cpp LIBS tg_audio tg_platform_test)
