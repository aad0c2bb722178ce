tg_add_fuzzer(fuzz_model3d SOURCES ${CMAKE_CURRENT_LIST_DIR}/model3d_fuzz.cpp
              LIBS tg_render tg_resources tg_platform_test)
