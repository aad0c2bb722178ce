find_package(JPEG REQUIRED)
tg_add_bench(bench_pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/pictures_bench.cpp
             LIBS tg_render tg_picenc tg_platform_test JPEG::JPEG)
