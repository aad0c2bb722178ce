find_package(OpenGL REQUIRED)
tg_add_bench(bench_scene_entry SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_entry_bench.cpp
             LIBS tgengine tg_platform_sdl OpenGL::GL)
