tg_add_fuzzer(fuzz_picture_decode SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_picture_decode.cpp
              LIBS tg_render tg_platform_test)
tg_add_fuzzer(fuzz_picture_animation SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_picture_animation.cpp
              LIBS tg_render tg_platform_test)
