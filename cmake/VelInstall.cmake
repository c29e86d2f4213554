# `cmake --install` (and `make install`): the runnable tree to ${VEL_INSTALL_TREEDIR} with its programs, libraries
# and data as the build lays them out; the commands that start the game and the language chooser to the bin folder;
# the desktop entries, the icon and the AppStream metainfo under share/. Every file goes into install_manifest.txt,
# from which the `uninstall` target removes them (cmake/VelUninstall.cmake). All of it is the component "game", whose
# own manifest (install_manifest_game.txt) an install of that component alone writes, leaving the whole install's.
install(TARGETS Velmorine Dobranth VelmorineLibraryTrial RUNTIME DESTINATION ${VEL_INSTALL_TREEDIR} COMPONENT game)
install(TARGETS platform LIBRARY DESTINATION ${VEL_INSTALL_TREEDIR} COMPONENT game)
install(TARGETS TollarineArcade LIBRARY DESTINATION ${VEL_INSTALL_TREEDIR}/TollarineArcade COMPONENT game)
install(FILES ${VEL_DIST_DIR}/TollarineArcade/Arcade.dat DESTINATION ${VEL_INSTALL_TREEDIR}/TollarineArcade
        COMPONENT game)
install(FILES ${VEL_DIST_DIR}/TollarineArcade/Resources/!default.ttf
        DESTINATION ${VEL_INSTALL_TREEDIR}/TollarineArcade/Resources COMPONENT game)
install(DIRECTORY ${VEL_DIST_DIR}/RESOURCE DESTINATION ${VEL_INSTALL_TREEDIR} COMPONENT game)
install(TARGETS velmorine dobranth RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${VEL_DESKTOP_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR} COMPONENT game)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -D MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -D TREE=${VEL_INSTALL_TREEDIR} -P
          ${CMAKE_SOURCE_DIR}/cmake/VelUninstall.cmake
  COMMENT "Removing the installed files named in install_manifest.txt")
