# The second Debian package, <package>-apt-source: the vendor's apt source
# (deb822) and the repository's public key, so a user's `apt-get upgrade`
# brings the client's updates with the rest of the system. Only the key is
# unknown here: it is the one the repository is signed with, chosen when a
# release is published (publish.sh). This part writes the package's other
# files into build/linux/installer/linux/apt-source/.
set(ORVIX_APT_REPOSITORY "https://packages.${ORVIX_DEVELOPER_DOMAIN}/apt/" CACHE STRING
    "Address of the signed apt repository the apt-source package names")
if(NOT ORVIX_APT_REPOSITORY MATCHES "^https://[^/ ]+/.*/$|^https://[^/ ]+/$")
  message(FATAL_ERROR "ORVIX_APT_REPOSITORY \"${ORVIX_APT_REPOSITORY}\" is not an https:// address ending in /")
endif()
set(ORVIX_APT_SOURCE_PACKAGE ${ORVIX_PACKAGE_NAME}-apt-source)
set(ORVIX_APT_KEYRING /usr/share/keyrings/${ORVIX_PACKAGE_NAME}-archive-keyring.gpg)
set(ORVIX_APT_SUITE stable)
set(ORVIX_APT_COMPONENT main)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE ORVIX_DEB_ARCH
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(_apt ${CMAKE_CURRENT_BINARY_DIR}/apt-source)
configure_file(apt/sources.in ${_apt}/${ORVIX_PACKAGE_NAME}.sources @ONLY)
configure_file(apt/control.in ${_apt}/control @ONLY)
configure_file(apt/copyright.in ${_apt}/copyright @ONLY)
configure_file(apt/changelog.in ${_apt}/changelog @ONLY)
configure_file(apt/repository.in ${_apt}/repository @ONLY)
add_custom_command(
  OUTPUT ${_apt}/changelog.gz
  COMMAND ${ORVIX_GZIP} -9nc ${_apt}/changelog > ${_apt}/changelog.gz
  DEPENDS ${_apt}/changelog
  VERBATIM)
add_custom_target(apt_source_files DEPENDS ${_apt}/changelog.gz)

# The client recommends its source: installed by default, removable.
string(JOIN ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS ${CPACK_DEBIAN_PACKAGE_RECOMMENDS} ${ORVIX_APT_SOURCE_PACKAGE})
