pkg_check_modules(TG_BENCH_R3D_SDL2 REQUIRED IMPORTED_TARGET sdl2)
tg_add_bench(bench_render3d SOURCES ${CMAKE_CURRENT_LIST_DIR}/render3d_bench.cpp
             LIBS tg_render tg_resources tg_modelwriter tg_platform_test PkgConfig::TG_BENCH_R3D_SDL2)
