# The desktop install and its Debian package, both from these rules:
#   <prefix>/bin/repairtown
#   <prefix>/share/repairtown/assets/...
#   <prefix>/share/applications/repairtown.desktop
#   <prefix>/share/icons/hicolor/scalable/apps/repairtown.svg (and 256x256/apps/repairtown.png)
# The binary finds its assets relative to itself, so the prefix can be moved.
include(GNUInstallDirs)

set(RT_INSTALL_ASSET_DIR "${CMAKE_INSTALL_DATADIR}/repairtown/assets")
file(RELATIVE_PATH rt_assets_from_bin "/root/${CMAKE_INSTALL_BINDIR}" "/root/${RT_INSTALL_ASSET_DIR}")
target_compile_definitions(repairtown PRIVATE RT_INSTALL_ASSETS="${rt_assets_from_bin}")

install(TARGETS repairtown RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${RT_INSTALL_ASSET_DIR})
install(FILES packaging/linux/repairtown.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/linux/repairtown.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/linux/repairtown.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME repairtown)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_CONTACT "Repair Town developers <games@repairtown.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Repair the town with construction and repair vehicles")
set(CPACK_PACKAGE_DESCRIPTION "A picture game for young children: diggers, cranes and trucks repair a town.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
