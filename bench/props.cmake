find_package(EXPAT REQUIRED)
tg_add_bench(bench_props SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/props_parse_bench.cpp
             LIBS tg_props tg_platform_test EXPAT::EXPAT)
