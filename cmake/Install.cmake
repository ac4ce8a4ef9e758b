# Installing the game (cmake --install build/release --prefix P) and its Debian package
# (scripts/package, CPack). Under the prefix:
#   bin/quorvane
#   share/quorvane/content/                the content, the font and its licence with it
#   share/applications/<package id>.desktop
#   share/icons/hicolor/<n>x<n>/apps/quorvane.png
# The game finds share/quorvane/content from its own place (engine::ResourcesStore), so the prefix
# can be anywhere.
install(TARGETS quorvane RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION share/quorvane/content)
install(FILES ${PROJECT_SOURCE_DIR}/content/fonts/LICENSE DESTINATION share/doc/quorvane RENAME copyright.font)
configure_file(${PROJECT_SOURCE_DIR}/platform/desktop/quorvane.desktop.in ${CMAKE_BINARY_DIR}/${QUORVANE_PACKAGE_ID}.desktop COPYONLY)
install(FILES ${CMAKE_BINARY_DIR}/${QUORVANE_PACKAGE_ID}.desktop DESTINATION share/applications)
foreach(size 48 128 192 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/platform/desktop/quorvane-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME quorvane.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_CONTACT "Quorvane developers <developers@quorvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-tap endless-climbing arcade game")
set(CPACK_PACKAGE_DESCRIPTION "Your character runs back and forth along each storey of a tower; tap to jump, reach the stair and the tower sinks by one storey. Coins buy new characters.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the binary links, as dpkg-shlibdeps reads them off it (libSDL2, SDL2_mixer,
# SQLite, fmt, the C++ runtime), not the -dev packages it was built with; and what SDL
# opens by name at run time: the GL and EGL dispatch libraries for the window's context; and libcurl,
# which the game opens by name for the clock check (without it the game plays offline).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libcurl4")
# Store links go out through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
