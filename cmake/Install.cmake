# Installing Merivac (cmake --install) and packaging it as a Debian package
# (cpack, through scripts/setup.sh package).
#
# The programs go to bin/, the PSK Reporter library to lib/merivac/, where
# the programs find it through their run path, the help page to
# share/merivac/help/ (copied into a program folder that lacks it), and the
# desktop entry and icon to where desktops look for them.
include(GNUInstallDirs)

set(MERIVAC_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/merivac)
foreach(program merivac merivacd merivac-cli)
  set_target_properties(${program} PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${MERIVAC_PRIVATE_LIBDIR}")
endforeach()

install(TARGETS merivac merivacd merivac-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS pskreporter LIBRARY DESTINATION ${MERIVAC_PRIVATE_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/help/Merivac.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/merivac/help)
install(FILES ${CMAKE_SOURCE_DIR}/docs/band-simulator.md ${CMAKE_SOURCE_DIR}/docs/merivacd.md
              ${CMAKE_SOURCE_DIR}/docs/merivacd.service
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/merivac)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/merivac.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/merivac.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME merivac)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Merivac developers <merivac@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "JT9 station program for the LF and MF bands")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "JT9 station program for the LF and MF bands\n Merivac records the sound card in UTC cycles, decodes the slow JT9\n sub-modes JT9-1, JT9-2, JT9-5 and JT9-10 with WSJT-X's jt9, sequences\n contacts, transmits with serial PTT, raises alerts, spots to PSK Reporter\n and shows the band as a waterfall. merivacd is its receiving station\n without a display, for unattended grabbers.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# What the programs need at run time: the libraries they link, the
# decoder and encoder, the window's font, and Qt's platform plugins
# (merivacd draws its pictures on the offscreen one).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6, libqt6gui6, libqt6core6, libportaudio2, libcurl4, wsjtx, fonts-liberation, libc6, libstdc++6")
include(CPack)
