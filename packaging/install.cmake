# Installing the game as a desktop program, and its Debian package (cpack -G DEB).
#
# cmake --install puts in the prefix:
#   <bindir>/twinfall                           (TWINFALL_INSTALL_BINDIR: bin, or games as Debian has it)
#   share/applications/<id>.desktop             the menu entry (packaging/twinfall.desktop)
#   share/metainfo/<id>.metainfo.xml            the software centres' entry (packaging/twinfall.metainfo.xml.in)
#   share/icons/hicolor/<n>x<n>/apps/twinfall.png   drawn by twinfall_icon at build time
#   share/man/man6/twinfall.6.gz                made from twinfall --help by help2man at build time
#   share/doc/twinfall/copyright, changelog.gz
#
# The icons, the man page and the metainfo are built by the target twinfall_desktop_files, which is
# part of a plain build. The install needs no other tool than twinfall_icon.
if(EMSCRIPTEN)
  return()
endif()

include(GNUInstallDirs)

set(TWINFALL_APP_ID "org.example.twinfall" CACHE STRING
    "Reverse-DNS id of the desktop entry and the metainfo (a placeholder until the game has a domain)")
set(TWINFALL_HOMEPAGE_URL "https://twinfall.invalid/" CACHE STRING
    "The game's home page, named by the metainfo (a placeholder)")
set(TWINFALL_SCREENSHOTS_URL "https://twinfall.invalid/raw/main/docs/screenshots" CACHE STRING
    "Where the repository serves docs/screenshots, for the metainfo's screenshots (a placeholder)")
set(TWINFALL_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Folder of the program under the prefix (Debian's games go to games)")
set(TWINFALL_PACKAGE_MAINTAINER "The Twinfall developers <developers@twinfall.invalid>" CACHE STRING
    "Maintainer field of the Debian package (a placeholder)")

set(_pkg_src ${CMAKE_CURRENT_LIST_DIR})
set(_pkg_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_pkg_out})

install(TARGETS twinfall RUNTIME DESTINATION ${TWINFALL_INSTALL_BINDIR})

# The menu entry and the metainfo, both named by the id.
configure_file(${_pkg_src}/twinfall.desktop ${_pkg_out}/${TWINFALL_APP_ID}.desktop COPYONLY)
configure_file(${_pkg_src}/twinfall.metainfo.xml.in ${_pkg_out}/${TWINFALL_APP_ID}.metainfo.xml @ONLY)
file(STRINGS ${_pkg_src}/twinfall.metainfo.xml.in _newest_release REGEX "<release version=" LIMIT_COUNT 1)
if(NOT _newest_release MATCHES "version=\"${PROJECT_VERSION}\"")
  message(AUTHOR_WARNING "packaging/twinfall.metainfo.xml.in has no release ${PROJECT_VERSION} at the top of its releases")
endif()
install(FILES ${_pkg_out}/${TWINFALL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg_out}/${TWINFALL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(_desktop_outputs)

# The icons: the angel and the demon on the night sky, drawn by the game's own code at each size of
# the hicolor theme's usual folders. The art is drawn as pixels, so there is no scalable icon.
set(TWINFALL_ICON_SIZES 16 22 24 32 48 64 128 256 512)
if(TARGET twinfall_icon)
  foreach(size IN LISTS TWINFALL_ICON_SIZES)
    set(png ${_pkg_out}/icons/${size}x${size}/twinfall.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_pkg_out}/icons/${size}x${size}
      COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $<TARGET_FILE:twinfall_icon> ${size} ${png}
      DEPENDS twinfall_icon
      COMMENT "Drawing the ${size} px icon"
      VERBATIM)
    list(APPEND _desktop_outputs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "No icons for the install: the icon renderer (tools/, target twinfall_icon) is not built")
endif()

# The man page, made from the program's own --help and --version so the two never disagree.
find_program(TWINFALL_HELP2MAN help2man)
if(TWINFALL_HELP2MAN)
  set(man ${_pkg_out}/twinfall.6)
  add_custom_command(OUTPUT ${man}.gz
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
            ${TWINFALL_HELP2MAN} --no-info --section=6 --include=${_pkg_src}/twinfall.h2m
            --output=${man} $<TARGET_FILE:twinfall>
    COMMAND gzip -9 -n -f ${man}
    DEPENDS twinfall ${_pkg_src}/twinfall.h2m
    COMMENT "Writing the man page from twinfall --help"
    VERBATIM)
  list(APPEND _desktop_outputs ${man}.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "No man page for the install: it is made by help2man (Debian: help2man)")
endif()

# The package's documents: the copyright notice and the changelog, compressed as Debian wants it.
add_custom_command(OUTPUT ${_pkg_out}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${_pkg_src}/changelog ${_pkg_out}/changelog
  COMMAND gzip -9 -n -f ${_pkg_out}/changelog
  DEPENDS ${_pkg_src}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
list(APPEND _desktop_outputs ${_pkg_out}/changelog.gz)
install(FILES ${_pkg_src}/copyright ${_pkg_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(twinfall_desktop_files ALL DEPENDS ${_desktop_outputs})

# The Debian package. Its libraries' packages come from dpkg-shlibdeps; the fonts the game looks
# for at run time (engine/src/sdl/FontLocator.cpp) and the online board's libraries, opened only
# when a board is named (game/online/BoardLibraries.h), are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME twinfall)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Twinfall developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade game with an angel and a demon")
# The package's long description (cpack indents it and marks the empty line as Debian wants).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "You steer two balls at once, the angel and the demon, pulled to opposite
sides of the field, through levels of blocks that stream down a little
faster each time: walls cost a life, each ball may cross only the areas of
its own sign, swirling blocks make the two swap places, gems give points and
hearts give lives.

The game keeps your best score and best level, unlocks extra lives in its
shop, and speaks twelve languages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TWINFALL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TWINFALL_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-dejavu-core, libcurl4 (>= 7.85.0), libsodium23 (>= 1.0.18)")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
