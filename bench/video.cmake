if(TARGET tg_platform_ffmpeg)
  pkg_check_modules(TG_BENCH_VIDEO REQUIRED IMPORTED_TARGET sdl2 libavformat libavcodec libavutil
                    libswscale)
  find_package(OpenGL REQUIRED)
  tg_add_bench(bench_video SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_bench.cpp
               LIBS tg_platform_ffmpeg PkgConfig::TG_BENCH_VIDEO OpenGL::GL)
endif()
