# A clip file through the clip decoder and the video player.
tg_add_fuzzer(fuzz_video SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_fuzz.cpp
              LIBS tg_video tg_platform_test)
