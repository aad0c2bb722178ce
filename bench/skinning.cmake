pkg_check_modules(TG_BENCH_SKIN_SDL2 REQUIRED IMPORTED_TARGET sdl2)
tg_add_bench(bench_skinning SOURCES ${CMAKE_CURRENT_LIST_DIR}/skinning_bench.cpp
             LIBS tg_render tg_resources tg_modelwriter tg_platform_test PkgConfig::TG_BENCH_SKIN_SDL2)
