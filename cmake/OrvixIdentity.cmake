# The product's identity, read from manifest/identity.json: the one place the
# identifier, product name, version, description and package name are written.
# The compiled-in manifest (generated header), the executable's version record,
# the installer and the resource checker all take their values from it, so a
# version bump is one edit. Included before project() so that the project
# version is the manifest's too.
#
# Sets ORVIX_IDENTITY_FILE, ORVIX_IDENTIFIER, ORVIX_PRODUCT_NAME, ORVIX_VERSION,
# ORVIX_VERSION_MAJOR/MINOR/PATCH, ORVIX_VERSION_QUAD (1.0.0.0),
# ORVIX_VERSION_COMMAS (1,0,0,0), ORVIX_COMPANY (the identifier's middle part),
# ORVIX_DESCRIPTION, ORVIX_PACKAGE_NAME, ORVIX_EXE_NAME.
set(ORVIX_IDENTITY_FILE ${CMAKE_CURRENT_LIST_DIR}/../manifest/identity.json)
cmake_path(NORMAL_PATH ORVIX_IDENTITY_FILE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVIX_IDENTITY_FILE})
file(READ ${ORVIX_IDENTITY_FILE} _identity)

function(_orvix_identity_text json_key out)
  string(JSON _value ERROR_VARIABLE _error GET "${_identity}" ${json_key})
  if(_error OR _value STREQUAL "")
    message(FATAL_ERROR "${ORVIX_IDENTITY_FILE}: \"${json_key}\" is missing or empty")
  endif()
  # The values are pasted into C++, resource-script and installer-script string
  # literals; none of these characters belongs in a product name or version,
  # and refusing them keeps every one of those literals plain.
  if(_value MATCHES "[\"\\\\$\n\r\t]")
    message(FATAL_ERROR "${ORVIX_IDENTITY_FILE}: \"${json_key}\" holds a quote, backslash, dollar or control character")
  endif()
  set(${out} "${_value}" PARENT_SCOPE)
endfunction()

_orvix_identity_text(identifier ORVIX_IDENTIFIER)
_orvix_identity_text(productName ORVIX_PRODUCT_NAME)
_orvix_identity_text(version ORVIX_VERSION)
_orvix_identity_text(description ORVIX_DESCRIPTION)
_orvix_identity_text(packageName ORVIX_PACKAGE_NAME)

# Windows version records hold four numbers: the version's three and a 0. A
# pre-release or build suffix stays in the texts only.
if(NOT ORVIX_VERSION MATCHES "^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)([-+][0-9A-Za-z.+-]+)?$")
  message(FATAL_ERROR "${ORVIX_IDENTITY_FILE}: version \"${ORVIX_VERSION}\" is not major.minor.patch")
endif()
set(ORVIX_VERSION_MAJOR ${CMAKE_MATCH_1})
set(ORVIX_VERSION_MINOR ${CMAKE_MATCH_2})
set(ORVIX_VERSION_PATCH ${CMAKE_MATCH_3})
set(ORVIX_VERSION_QUAD "${ORVIX_VERSION_MAJOR}.${ORVIX_VERSION_MINOR}.${ORVIX_VERSION_PATCH}.0")
set(ORVIX_VERSION_COMMAS "${ORVIX_VERSION_MAJOR},${ORVIX_VERSION_MINOR},${ORVIX_VERSION_PATCH},0")

# The company is the identifier's middle part (com.<company>.<product>).
if(NOT ORVIX_IDENTIFIER MATCHES "^[a-z0-9-]+\\.([a-z0-9-]+)\\.[a-z0-9.-]+$")
  message(FATAL_ERROR "${ORVIX_IDENTITY_FILE}: identifier \"${ORVIX_IDENTIFIER}\" is not reverse-domain")
endif()
set(ORVIX_COMPANY ${CMAKE_MATCH_1})
set(ORVIX_EXE_NAME ${ORVIX_PACKAGE_NAME}.exe)
unset(_identity)
