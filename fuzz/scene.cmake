tg_add_fuzzer(fuzz_scene SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_fuzz.cpp
              LIBS tg_scene tg_characters tg_archive_writer tg_picenc tg_modelwriter tg_oggenc
                   tg_platform_test)
if(TARGET fuzz_scene)
  # The scene's archive holds a seed of the font target, as bytes.
  set(font_seed ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_font/small.fnt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font_seed})
  file(READ ${font_seed} font_hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," font_bytes "${font_hex}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/fuzz_scene_font.h
       "#pragma once\n// Made from fuzz/corpus/fuzz_font/small.fnt.\n"
       "constexpr unsigned char kSceneFont[] = {${font_bytes}};\n")
  target_include_directories(fuzz_scene PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endif()
