# The installed layout mirrors the build's bin folder: the hosts, the module and the libraries
# they load side by side in a private folder, with the language files under file/ beside them,
# because the host finds the module and the language files through its own executable's path.
# The commands on the PATH are links into that folder (packaging/).
include(GNUInstallDirs)

set(NETPAGES_INSTALL_PRIVATE_DIR lib/netpages)
# Arch-independent data goes to share/, reached from the private folder through a link.
set(NETPAGES_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/netpages)
set(NETPAGES_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/netpages)
# /etc for a system install (the hosts read /etc/netpages/registry.ini), etc/ under any other prefix.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(NETPAGES_INSTALL_CONFIG_DIR /etc/netpages)
else()
  set(NETPAGES_INSTALL_CONFIG_DIR ${CMAKE_INSTALL_SYSCONFDIR}/netpages)
endif()
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Everything the installed application is made of, and nothing else: the run command builds
# this target, and every install rule adds to it.
add_custom_target(netpages_app)

# Installs programs and libraries into the private folder and makes the application need them.
function(netpages_install_private)
  install(TARGETS ${ARGN}
          RUNTIME DESTINATION ${NETPAGES_INSTALL_PRIVATE_DIR}
          LIBRARY DESTINATION ${NETPAGES_INSTALL_PRIVATE_DIR})
  add_dependencies(netpages_app ${ARGN})
endfunction()

# Installs the relative symbolic link DESTINATION/NAME -> TARGET (made in the build tree, as
# install() copies a link as a link).
function(netpages_install_link name target destination)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/links/${destination})
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${target} ${folder}/${name} SYMBOLIC)
  install(FILES ${folder}/${name} DESTINATION ${destination})
endfunction()

# Installs FILE gzip-compressed as NAME.gz into DESTINATION, as Debian keeps manuals and
# changelogs; -n leaves the name and time out so that builds give the same bytes.
function(netpages_install_gzipped file name destination)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${destination}/${name}.gz)
  get_filename_component(folder ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  add_custom_command(OUTPUT ${output}
                     COMMAND gzip -9nc ${file} > ${output}
                     DEPENDS ${file}
                     COMMENT "Compressing ${name}")
  string(MAKE_C_IDENTIFIER "netpages_gzip_${destination}_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${output})
  add_dependencies(netpages_app ${target})
  install(FILES ${output} DESTINATION ${destination})
endfunction()
