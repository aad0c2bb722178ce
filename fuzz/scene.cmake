tg_add_fuzzer(fuzz_scene SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_fuzz.cpp
              LIBS tg_scene tg_characters tg_archive_writer tg_picenc tg_platform_test)
