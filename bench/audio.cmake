tg_add_bench(bench_audio SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_bench.cpp LIBS tg_audio tg_audio_fixtures tg_platform_test)
