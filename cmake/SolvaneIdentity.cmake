# The product's identity, read from the configuration file at configure time, so that the file
# is the one place it is written. An edit to the file reconfigures the build.
#
# Sets SOLVANE_CAPABILITY (capabilities/default.json beside the configuration),
# SOLVANE_PRODUCT_NAME, SOLVANE_VERSION, SOLVANE_IDENTIFIER, SOLVANE_PACKAGE_NAME,
# SOLVANE_PACKAGE_DESCRIPTION, SOLVANE_PACKAGE_AUTHORS and SOLVANE_MAIN_BINARY_NAME (the
# configuration's `mainBinaryName`, or else the product name in lower case), which names the
# executable, its install folders, its documents and its packages.
set(SOLVANE_CONFIG ${PROJECT_SOURCE_DIR}/config/solvane.conf.json CACHE FILEPATH
    "The configuration file the product is built from")
get_filename_component(SOLVANE_CONFIG "${SOLVANE_CONFIG}" ABSOLUTE)
if(NOT EXISTS "${SOLVANE_CONFIG}")
  message(FATAL_ERROR "The configuration file ${SOLVANE_CONFIG} does not exist")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${SOLVANE_CONFIG}")
# The grants live beside the configuration, so that an application's folder holds both.
get_filename_component(config_folder "${SOLVANE_CONFIG}" DIRECTORY)
set(SOLVANE_CAPABILITY "${config_folder}/capabilities/default.json")
if(NOT EXISTS "${SOLVANE_CAPABILITY}")
  message(FATAL_ERROR "The capability file ${SOLVANE_CAPABILITY} (beside the configuration "
                      "file, in capabilities/) does not exist")
endif()
file(READ "${SOLVANE_CONFIG}" SOLVANE_CONFIG_TEXT)

# A required text value of the configuration, with a message naming the file and the key.
function(solvane_config_text variable)
  string(JSON value ERROR_VARIABLE failed GET "${SOLVANE_CONFIG_TEXT}" ${ARGN})
  if(failed)
    list(JOIN ARGN "." key)
    message(FATAL_ERROR "${SOLVANE_CONFIG}: `${key}` is missing or not readable: ${failed}")
  endif()
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

solvane_config_text(SOLVANE_PRODUCT_NAME productName)
solvane_config_text(SOLVANE_VERSION version)
solvane_config_text(SOLVANE_IDENTIFIER identifier)
solvane_config_text(SOLVANE_PACKAGE_NAME package name)
solvane_config_text(SOLVANE_PACKAGE_DESCRIPTION package description)
solvane_config_text(SOLVANE_PACKAGE_AUTHORS package authors)
string(JSON SOLVANE_MAIN_BINARY_NAME ERROR_VARIABLE absent GET "${SOLVANE_CONFIG_TEXT}" mainBinaryName)
if(absent)
  string(TOLOWER "${SOLVANE_PRODUCT_NAME}" SOLVANE_MAIN_BINARY_NAME)
endif()
# It becomes a file name, a folder name and a DEB and RPM package name, so it takes what all of
# those take.
if(NOT SOLVANE_MAIN_BINARY_NAME MATCHES "^[a-z0-9][a-z0-9.+-]*$")
  message(FATAL_ERROR "${SOLVANE_CONFIG}: the executable's name `${SOLVANE_MAIN_BINARY_NAME}` "
          "(`mainBinaryName`, or the product name in lower case) may hold only a-z, 0-9, "
          "`.`, `+` and `-`, and starts with a letter or digit")
endif()
