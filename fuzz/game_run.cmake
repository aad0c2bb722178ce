# Targets that run the game itself on the folders of the release build
# (build/demo, build/game; TG_FUZZ_GAME_DIR points elsewhere).
if(TG_FUZZ)
  add_library(tg_fuzz_engine STATIC ${CMAKE_CURRENT_LIST_DIR}/engine_fuzz_support.cpp)
  target_include_directories(tg_fuzz_engine PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tg_fuzz_engine PUBLIC tg_runtime tg_platform_test PRIVATE tg_warnings)
endif()
tg_add_fuzzer(fuzz_play_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_run_fuzz.cpp LIBS tg_fuzz_engine)
tg_add_fuzzer(fuzz_savegame_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/savegame_run_fuzz.cpp
              LIBS tg_fuzz_engine)
if(TARGET fuzz_play_run)
  target_compile_definitions(fuzz_play_run PRIVATE TG_FUZZ_DEMO_DIR="${PROJECT_SOURCE_DIR}/build/demo")
  target_compile_definitions(fuzz_savegame_run
                             PRIVATE TG_FUZZ_EPISODE_DIR="${PROJECT_SOURCE_DIR}/build/game")
endif()
