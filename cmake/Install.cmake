# Installing the game (cmake --install build/release --prefix P) and its Debian package
# (scripts/package, CPack, from the package preset). Under the prefix:
#   bin/quorvane                           (games/quorvane in the Debian package)
#   share/quorvane/content/                the content, the font and its licence with it
#   share/applications/<package id>.desktop
#   share/metainfo/<package id>.metainfo.xml
#   share/icons/hicolor/<n>x<n>/apps/quorvane.png, share/icons/hicolor/scalable/apps/quorvane.svg
#   share/man/man6/quorvane.6.gz
#   share/doc/quorvane/copyright, changelog.gz
# The game finds share/quorvane/content from its own place (engine::ResourcesStore: the folder
# above the binary's), so the prefix can be anywhere and the binary in bin/ or games/.
set(QUORVANE_INSTALL_BINDIR bin CACHE STRING "Folder under the prefix for the binary (games for the Debian package)")
option(QUORVANE_SYSTEM_FONT "Install a link to fonts-dejavu-core's copy of the font instead of the font itself (the Debian package)" OFF)
set(desktop ${PROJECT_SOURCE_DIR}/platform/desktop)
set(generated ${CMAKE_BINARY_DIR}/desktop)
file(MAKE_DIRECTORY ${generated})

install(TARGETS quorvane RUNTIME DESTINATION ${QUORVANE_INSTALL_BINDIR})
if(QUORVANE_SYSTEM_FONT)
  # The same file as Debian's (content/fonts/LICENSE is that package's copyright), so the package
  # depends on it rather than carrying a second copy; a relative link, as Debian's policy asks for
  # links within /usr.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION share/quorvane/content
          PATTERN DejaVuSans-Bold.ttf EXCLUDE PATTERN LICENSE EXCLUDE)
  file(CREATE_LINK ../../../fonts/truetype/dejavu/DejaVuSans-Bold.ttf ${generated}/DejaVuSans-Bold.ttf SYMBOLIC)
  install(FILES ${generated}/DejaVuSans-Bold.ttf DESTINATION share/quorvane/content/fonts)
  set(QUORVANE_FONT_PACKAGE ", fonts-dejavu-core")
else()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION share/quorvane/content)
  install(FILES ${PROJECT_SOURCE_DIR}/content/fonts/LICENSE DESTINATION share/doc/quorvane RENAME copyright.font)
  set(QUORVANE_FONT_PACKAGE "")
endif()

configure_file(${desktop}/quorvane.desktop.in ${generated}/${QUORVANE_PACKAGE_ID}.desktop COPYONLY)
install(FILES ${generated}/${QUORVANE_PACKAGE_ID}.desktop DESTINATION share/applications)
configure_file(${desktop}/quorvane.metainfo.xml.in ${generated}/${QUORVANE_PACKAGE_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${QUORVANE_PACKAGE_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 22 24 32 48 64 128 192 256 512)
  install(FILES ${desktop}/quorvane-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME quorvane.png)
endforeach()
install(FILES ${desktop}/quorvane.svg DESTINATION share/icons/hicolor/scalable/apps)

# The changelog names the version it describes: a version bumped without an entry fails here
# rather than in lintian.
file(STRINGS ${desktop}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^quorvane \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "platform/desktop/changelog starts with '${changelog_top}': add an entry for ${PROJECT_VERSION}")
endif()
# Compressed as Debian wants them: the most, and no name or time stamp inside (gzip -9n).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${desktop}/changelog ${desktop}/quorvane.6)
foreach(page changelog quorvane.6)
  execute_process(COMMAND gzip -9nc ${desktop}/${page} OUTPUT_FILE ${generated}/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${generated}/quorvane.6.gz DESTINATION share/man/man6)
install(FILES ${desktop}/copyright ${generated}/changelog.gz DESTINATION share/doc/quorvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_CONTACT "Quorvane developers <developers@quorvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-tap endless-climbing arcade game")
# Lines of at most 80 characters, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Your character runs back and forth along each storey of a tower; tap to"
       "jump, reach the stair and the tower sinks by one storey. Coins taken on"
       "the way buy new characters.")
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
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libcurl4${QUORVANE_FONT_PACKAGE}")
# Store links go out through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
