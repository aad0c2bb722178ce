# The play-file and recording parsers on their own: they need nothing else.
tg_add_fuzzer(fuzz_play SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_fuzz.cpp
              ${PROJECT_SOURCE_DIR}/runtime/play_script.cpp ${PROJECT_SOURCE_DIR}/runtime/input_record.cpp)
if(TARGET fuzz_play)
  target_include_directories(fuzz_play PRIVATE ${PROJECT_SOURCE_DIR})
endif()
