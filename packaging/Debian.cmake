# The Debian package: one binary package, netpages, of everything installed above. Its
# dependencies are what dpkg-shlibdeps finds the programs and libraries need; the settings file
# is a conffile, kept on upgrade and removed on purge, as is the linux backend's state (postrm).
# The icon, menu and manual caches are refreshed by their own packages' triggers.
set(NETPAGES_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the package (the part after the upstream version)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME netpages)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${NETPAGES_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_PROGRAM ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/strip.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "network configuration, connection monitor and firewall pages")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${NETPAGES_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${NETPAGES_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description; CPack indents it and puts the summary before it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "netpages shows the network of the machine it runs on in three pages of one
window: each adapter's addresses, DNS servers, DHCP lease, state and speed,
with switching between DHCP and a fixed address; every TCP and UDP endpoint
with its program and its download and upload rates; and the firewall with
its program and port exceptions. Changes need the right to administer the
network.

netpages --simulate shows a simulated machine instead, and
netpages-headless runs the pages from a file of user actions without a
display.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# Beside what the libraries need: wx's own translations, so that stock buttons speak the pages'
# language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "wx3.2-i18n")
# DHCP changes run dhclient; the module's own texts are Chinese; --host goes through ssh, and the
# kernel path reaches root through pkexec. Suggested only: pkexec would bring polkit's daemon.
# Help hands the manual to the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "isc-dhcp-client, fonts-wqy-microhei, openssh-client, pkexec")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/conffiles.in ${CMAKE_CURRENT_BINARY_DIR}/debian/conffiles @ONLY)
# A postinst of our own stands in for CPack's, which would call ldconfig for libraries under /usr/lib.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/conffiles
    ${CMAKE_CURRENT_SOURCE_DIR}/postinst ${CMAKE_CURRENT_SOURCE_DIR}/postrm)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)
