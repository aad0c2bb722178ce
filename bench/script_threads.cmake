tg_add_bench(bench_script_threads SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_threads_bench.cpp
             LIBS tg_script tg_platform_test)
