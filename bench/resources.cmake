tg_add_bench(bench_resources SOURCES ${CMAKE_CURRENT_LIST_DIR}/resources_bench.cpp
             LIBS tg_resources tg_archive_writer tg_platform_test)
