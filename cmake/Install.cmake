# `cmake --install` of the game (component "game"): the executable (the
# crash uploader it looks for beside itself is a GAME tool), the episode's game folder, the
# desktop entry, its icons, the AppStream metainfo and the manual page. The
# data tools are the component "authors" (tg_add_tool), not installed by
# default.

install(TARGETS dorno7 RUNTIME DESTINATION ${TG_INSTALL_GAMESDIR} COMPONENT game)
if(TARGET game)
  install(FILES ${PROJECT_BINARY_DIR}/game/resource.res DESTINATION ${TG_INSTALL_GAMEDATADIR}
          COMPONENT game)
endif()

set(install_src ${PROJECT_SOURCE_DIR}/content/install)
configure_file(${install_src}/game.desktop.in ${PROJECT_BINARY_DIR}/install/${TG_APP_ID}.desktop
               @ONLY)
configure_file(${install_src}/game.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/install/${TG_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/install/${TG_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT game)
install(FILES ${PROJECT_BINARY_DIR}/install/${TG_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT game)
if(TARGET icons)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor COMPONENT game)
endif()

# The manual page, made from the README's option table at each build.
add_executable(tgmanpage ${install_src}/man_page.cpp)
target_link_libraries(tgmanpage PRIVATE tg_warnings)
set(man_page ${PROJECT_BINARY_DIR}/install/${TG_GAME_NAME}.6)
add_custom_command(
  OUTPUT ${man_page}
  COMMAND tgmanpage ${PROJECT_SOURCE_DIR}/README.md ${man_page} ${TG_GAME_VERSION}
  DEPENDS tgmanpage ${PROJECT_SOURCE_DIR}/README.md
  COMMENT "Manual page ${man_page}")
add_custom_target(man_page ALL DEPENDS ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
if(TARGET SendException)
  install(FILES ${install_src}/SendException.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
          COMPONENT game)
endif()
