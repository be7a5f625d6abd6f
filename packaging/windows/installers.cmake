# The Windows product is what `cmake --install` puts into the program's folder; both installers
# carry exactly that. A file the program needs beside it joins the product with an install()
# rule here.
install(TARGETS solvane RUNTIME DESTINATION .)
# The web view runtime's loader, which the program loads from its own folder at start.
install(FILES ${SOLVANE_WEBVIEW2_LOADER} DESTINATION .)

# `installers`: the NSIS installer and the MSI, made on this machine with makensis and wixl.
# The application's schemes travel as one comma-separated argument.
list(JOIN deep_link_schemes "," deep_link_names)
add_custom_target(installers
  COMMAND ${CMAKE_COMMAND}
          -DBUILD_DIR=${CMAKE_BINARY_DIR}
          -DOUTPUT_DIR=${CMAKE_BINARY_DIR}
          -DPACKAGE_MARKER=$<TARGET_FILE:package_marker>
          -DEXECUTABLE=$<TARGET_FILE_NAME:solvane>
          -DPRODUCT_NAME=${product_name}
          -DPACKAGE_NAME=${package_name}
          -DVERSION=${version}
          -DIDENTIFIER=${identifier}
          -DVENDOR=${vendor}
          -DICON=${SOLVANE_WINDOWS_ICON}
          -DDEEP_LINKS=${deep_link_names}
          -P ${CMAKE_CURRENT_LIST_DIR}/make_installers.cmake
  DEPENDS solvane solvane_icons
  COMMENT "Making the NSIS installer and the MSI"
  VERBATIM)
