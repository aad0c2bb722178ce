tg_add_bench(bench_pathfind SOURCES ${CMAKE_CURRENT_LIST_DIR}/pathfind_bench.cpp
             LIBS tg_characters tg_platform_test)
