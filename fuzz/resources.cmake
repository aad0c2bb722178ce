tg_add_fuzzer(fuzz_resources SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_resources.cpp
              LIBS tg_resources tg_platform_test ZLIB::ZLIB)
