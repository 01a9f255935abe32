# Installing the product where Linux hosts look for plug-ins, and its Debian
# package.
#   cmake --install build/release [--prefix P]   (DESTDIR honoured)
# puts the VST 3 bundle into P/lib/vst3/Vexholt.vst3 and the VST 2 library
# into P/lib/lxvst/Vexholt.so (component "plugins"), the copyright file and
# the README into P/share/doc/vexholt (component "docs"). The AAX library
# stays out: there is no AAX host on Linux.
#   cpack --config build/release/CPackConfig.cmake -B DIR
# makes DIR/vexholt_<version>_amd64.deb of the same tree under /usr.
# The version, maker and addresses are read from the product's identity
# header, so the host, the settings menu and the package tell one version.
if(WIN32 OR NOT TARGET vexholt_vst2 OR NOT TARGET vexholt_vst3)
  return()
endif()

set(vexholt_identity ${PROJECT_SOURCE_DIR}/library/plugin/product/definition/KProductIdentity.h)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vexholt_identity})
function(vexholt_identity_text variable name)
  file(STRINGS ${vexholt_identity} line REGEX "${name} = \"[^\"]*\"")
  if(NOT line MATCHES "${name} = \"([^\"]+)\"")
    message(FATAL_ERROR "${vexholt_identity}: no ${name}")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
vexholt_identity_text(VEXHOLT_VERSION kVexholtVersion)
vexholt_identity_text(vexholt_url kTarnwickUrl)
vexholt_identity_text(vexholt_email kTarnwickEmail)

# Folders fixed by the hosts' search paths, not by the distribution's
# library folder (which GNUInstallDirs would make lib/x86_64-linux-gnu).
install(TARGETS vexholt_vst3 LIBRARY DESTINATION lib/vst3/Vexholt.vst3/Contents/x86_64-linux COMPONENT plugins)
install(TARGETS vexholt_vst2 LIBRARY DESTINATION lib/lxvst COMPONENT plugins)

# Debian keeps documents above 4 KB compressed; the README is compressed as
# it is installed, so an install after building the plug-ins alone has it.
# Written beside and renamed, so installs running at once (the package's
# and another) each read a whole file.
set(vexholt_readme_gz ${CMAKE_BINARY_DIR}/package/doc/README.md.gz)
install(CODE "string(RANDOM LENGTH 12 part)
  file(MAKE_DIRECTORY \"${CMAKE_BINARY_DIR}/package/doc\")
  execute_process(COMMAND gzip -9n -c \"${PROJECT_SOURCE_DIR}/README.md\"
    OUTPUT_FILE \"${vexholt_readme_gz}.\${part}\" COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME \"${vexholt_readme_gz}.\${part}\" \"${vexholt_readme_gz}\")" COMPONENT docs)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${vexholt_readme_gz}
  DESTINATION share/doc/vexholt COMPONENT docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexholt)
set(CPACK_PACKAGE_VENDOR Tarnwick)
set(CPACK_PACKAGE_VERSION ${VEXHOLT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarnwick <${vexholt_email}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dynamics plug-in with four compressor models (VST 2, VST 3)")
# The summary heads the control file's description; these lines follow it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vexholt runs four compressor models (Stress, VariMu, 76, DB160) in series,
in an order the user sets, between volume and panorama stages and a ratio
stage, and shows them in an editor of its own. The package holds the VST 3
bundle (/usr/lib/vst3) and the VST 2 library (/usr/lib/lxvst), where Linux
hosts look for plug-ins.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${vexholt_url})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# "Open presets folder" and the settings menu's links go through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL plugins docs)
# One package of both components.
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
