tg_add_fuzzer(fuzz_texture SOURCES ${CMAKE_CURRENT_LIST_DIR}/texture_fuzz.cpp
              LIBS tg_render tg_archive_writer tg_platform_test)
