# Makes the NSIS installer and the MSI of the Windows build (run by its `installers` target).
# Each gets its own copy of the installed product, whose executable carries that installer's
# package code; the build folder's executable keeps its marker as built.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../package_type.cmake)

foreach(tool makensis wixl wixl-heat)
  string(MAKE_C_IDENTIFIER ${tool} variable)
  find_program(${variable} ${tool} REQUIRED)
endforeach()

set(work ${OUTPUT_DIR}/installers)
# The MSI's codes stay the same for every version: name-based UUIDs of the identifier, in the DNS
# namespace of RFC 4122.
string(UUID upgrade_code NAMESPACE 6ba7b810-9dad-11d1-80b4-00c04fd430c8 NAME ${IDENTIFIER}
       TYPE SHA1 UPPER)
string(UUID shortcut_guid NAMESPACE ${upgrade_code} NAME start-menu-shortcut TYPE SHA1 UPPER)
# The installers' files are named like the Linux packages, after the executable.
set(base_name ${PACKAGE_NAME}-${VERSION}-x64)

# The application's address schemes (DEEP_LINKS, comma-separated), each registered under the
# user's classes to start the program with the address, and removed on uninstall.
string(REPLACE "," ";" schemes "${DEEP_LINKS}")
set(register_schemes "")
set(unregister_schemes "")
set(scheme_components "")
set(scheme_component_refs "")
foreach(scheme IN LISTS schemes)
  set(key "Software\\Classes\\${scheme}")
  string(APPEND register_schemes
    "  WriteRegStr HKCU \"${key}\" \"\" \"URL:${PRODUCT_NAME}\"\n"
    "  WriteRegStr HKCU \"${key}\" \"URL Protocol\" \"\"\n"
    "  WriteRegStr HKCU \"${key}\\DefaultIcon\" \"\" \"$INSTDIR\\${EXECUTABLE},0\"\n"
    "  WriteRegStr HKCU \"${key}\\shell\\open\\command\" \"\" '\"$INSTDIR\\${EXECUTABLE}\" \"%1\"'\n")
  string(APPEND unregister_schemes "  DeleteRegKey HKCU \"${key}\"\n")
  string(MAKE_C_IDENTIFIER "Scheme_${scheme}" component)
  string(UUID guid NAMESPACE ${upgrade_code} NAME scheme-${scheme} TYPE SHA1 UPPER)
  string(APPEND scheme_components
    "    <DirectoryRef Id=\"INSTALLDIR\">\n"
    "      <Component Id=\"${component}\" Guid=\"${guid}\" Win64=\"yes\">\n"
    "        <RegistryValue Root=\"HKCU\" Key=\"${key}\" Type=\"string\" Value=\"URL:${PRODUCT_NAME}\" KeyPath=\"yes\"/>\n"
    "        <RegistryValue Root=\"HKCU\" Key=\"${key}\" Name=\"URL Protocol\" Type=\"string\" Value=\"\"/>\n"
    "        <RegistryValue Root=\"HKCU\" Key=\"${key}\\DefaultIcon\" Type=\"string\" Value=\"[INSTALLDIR]${EXECUTABLE},0\"/>\n"
    "        <RegistryValue Root=\"HKCU\" Key=\"${key}\\shell\\open\\command\" Type=\"string\" Value=\"&quot;[INSTALLDIR]${EXECUTABLE}&quot; &quot;%1&quot;\"/>\n"
    "      </Component>\n"
    "    </DirectoryRef>\n")
  string(APPEND scheme_component_refs "      <ComponentRef Id=\"${component}\"/>\n")
endforeach()

# The product installed into `stage`, with its executable's marker set to `code`; `files` gets
# the installed files relative to `stage`.
function(stage_product stage code files)
  file(REMOVE_RECURSE ${stage})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  stamp_package_type(${PACKAGE_MARKER} ${code} ${stage}/${EXECUTABLE})
  file(GLOB_RECURSE installed RELATIVE ${stage} ${stage}/*)
  list(SORT installed)
  set(${files} ${installed} PARENT_SCOPE)
endfunction()

# NSIS: the installer copies the staged folder; its uninstaller removes exactly those files, the
# folders they made, and its own traces.
stage_product(${work}/nsis NSS nsis_files)
set(stage ${work}/nsis)
set(output ${OUTPUT_DIR}/${base_name}-setup.exe)
set(remove_files "")
set(folders "")
foreach(file IN LISTS nsis_files)
  string(REPLACE "/" "\\" path "${file}")
  string(APPEND remove_files "  Delete \"$INSTDIR\\${path}\"\n")
  get_filename_component(folder "${file}" DIRECTORY)
  while(folder)
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" path "${folder}")
  string(APPEND remove_files "  RMDir \"$INSTDIR\\${path}\"\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/installer.nsi.in ${work}/installer.nsi @ONLY)
execute_process(COMMAND ${makensis} -V2 ${work}/installer.nsi COMMAND_ERROR_IS_FATAL ANY)

# MSI: wixl-heat lists the staged files as components of the program's folder. wixl reads its
# sources by paths relative to the folder it runs in.
stage_product(${work}/msi MSI msi_files)
set(output ${OUTPUT_DIR}/${base_name}.msi)
file(RELATIVE_PATH msi_icon ${work} ${ICON})
list(TRANSFORM msi_files PREPEND ${work}/msi/)
list(JOIN msi_files "\n" file_list)
file(WRITE ${work}/msi-files.txt "${file_list}\n")
execute_process(COMMAND ${wixl_heat} --prefix ${work}/msi/ --directory-ref INSTALLDIR
                        --component-group ProductFiles --var var.StageDir --win64
                INPUT_FILE ${work}/msi-files.txt OUTPUT_FILE ${work}/product-files.wxs
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/installer.wxs.in ${work}/installer.wxs @ONLY)
execute_process(COMMAND ${wixl} --arch x64 -D StageDir=msi -D Win64=yes -o ${output}
                        installer.wxs product-files.wxs
                WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)

message(STATUS "Installers: ${OUTPUT_DIR}/${base_name}-setup.exe, ${output}")
