# What `cmake --install` puts where (any prefix; DESTDIR honoured), and the
# Debian package made from the same rules. Included from the root list once
# every program target exists.
include(GNUInstallDirs)

set(TEXMEND_RELEASE_DATE "2026-12-15" CACHE STRING "Date of this version (YYYY-MM-DD), for the man pages and metadata")
set(TEXMEND_APPSTREAM_ID "org.example.texmend" CACHE STRING
    "AppStream component id: the project's web address in reverse, as software centres know it")
set(TEXMEND_WEBSITE "https://example.org/texmend" CACHE STRING "Web address the help window links to")
set(TEXMEND_EMAIL "texmend@example.org" CACHE STRING "E-mail address the help window links to")

set(_texmend_linux "${CMAKE_CURRENT_SOURCE_DIR}/packaging/linux")
set(_texmend_generated "${CMAKE_CURRENT_BINARY_DIR}/packaging")
# Not DOCDIR: that is named after the project, and Debian wants the package's name.
set(TEXMEND_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/texmend")

foreach(program texmend texmend-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endforeach()
install(FILES README.md LICENSE DESTINATION "${TEXMEND_INSTALL_DOCDIR}")
# The skip list every download ships (packaging/SkipList.txt: only names we can
# vouch for, none yet), where the programs look for it after the working
# folder: beside the program on Windows, the shared data folder elsewhere.
if(WIN32)
  install(FILES packaging/SkipList.txt DESTINATION "${CMAKE_INSTALL_BINDIR}")
else()
  install(FILES packaging/SkipList.txt DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/texmend")
endif()

# The rest is what a Linux desktop and Debian look for.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

configure_file("${_texmend_linux}/texmend-cli.1.in" "${_texmend_generated}/texmend-cli.1" @ONLY)
install(FILES "${_texmend_generated}/texmend-cli.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# The window program and what a desktop shows of it: the menu entry, its
# icons, and the description software centres read.
if(TARGET texmend)
  configure_file("${_texmend_linux}/texmend.1.in" "${_texmend_generated}/texmend.1" @ONLY)
  install(FILES "${_texmend_generated}/texmend.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  # Its Exec is written at install time, when the prefix is known (cmake/DesktopEntry.cmake).
  install(CODE "set(TEXMEND_DESKTOP_SOURCE \"${_texmend_linux}/texmend.desktop\")
    set(TEXMEND_DESKTOP_GENERATED \"${_texmend_generated}/install/texmend.desktop\")
    set(TEXMEND_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(TEXMEND_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATAROOTDIR}/applications\")")
  install(SCRIPT "${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake")
  foreach(size 16 32 48 128 256)
    install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/src/app/resources/texmend-${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps" RENAME texmend.png)
  endforeach()
  configure_file("${_texmend_linux}/texmend.metainfo.xml.in" "${_texmend_generated}/texmend.metainfo.xml" @ONLY)
  install(FILES "${_texmend_generated}/texmend.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo")
endif()

# The Debian package: `cpack` in a configured build folder (scripts/package-linux).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME texmend)
set(CPACK_PACKAGE_VENDOR "Texmend developers")
set(CPACK_PACKAGE_CONTACT "Texmend developers <${TEXMEND_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "smooth the textures of Jedi Knight and Mysteries of the Sith")
# Lines of at most 80 characters, as Debian asks of a description.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Texmend rewrites the resource container of the games Jedi Knight and"
  "Mysteries of the Sith (Res2.gob, JKMRES.GOO) so that every 8-bit texture is"
  "expanded with its level's palette, Gaussian-blurred, packed to 16 bits per"
  "pixel and given new mipmaps. The old container can be kept as a backup and"
  "restored. It comes as a window (texmend) and as a command line (texmend-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A tool for games, not a game (Debian keeps those in /usr/games).
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TEXMEND_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window is laid out for "MS Sans Serif" 8 point; where DejaVu Sans is the
# only face it would cut captions off ("Mysteries of the S"). DejaVu Sans
# Condensed (fonts-dejavu-extra) is as narrow: the face the portable
# download brings along in its fonts/ folder. Added to what the programs'
# libraries need.
if(TEXMEND_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-extra")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What Debian asks of a package beyond the installed tree: stripped programs,
# compressed man pages, the licence as the copyright file, a changelog, and
# lintian's overrides of its false alarms.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/DebianTree.cmake")
# Every CPACK_ variable reaches that script.
set(CPACK_TEXMEND_DOCDIR "${TEXMEND_INSTALL_DOCDIR}")
set(CPACK_TEXMEND_MANDIR "${CMAKE_INSTALL_MANDIR}")
set(CPACK_TEXMEND_RELEASE_DATE "${TEXMEND_RELEASE_DATE}")
set(CPACK_TEXMEND_STRIP "${CMAKE_STRIP}")
set(CPACK_TEXMEND_LINTIAN_OVERRIDES "${_texmend_linux}/texmend.lintian-overrides")
include(CPack)
