pkg_check_modules(TG_BENCH_R2D_SDL2 REQUIRED IMPORTED_TARGET sdl2)
tg_add_bench(bench_render2d SOURCES ${CMAKE_CURRENT_LIST_DIR}/render2d_bench.cpp
             LIBS tg_scene tg_render tg_picenc tg_archive_writer tg_platform_test PkgConfig::TG_BENCH_R2D_SDL2)
