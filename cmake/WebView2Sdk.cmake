# The WebView2 SDK package for the Windows build, restored at configure time with the .NET
# SDK's own restore into the build folder (never into the repository), from the machine's
# configured NuGet source. Provides:
#   webview2_sdk              interface target: the SDK's headers and its target runtime version
#   SOLVANE_WEBVIEW2_HEADER   the SDK's header, which the tests' doubles are made from
#   SOLVANE_WEBVIEW2_LOADER   the loader library that ships beside the executable
set(SOLVANE_WEBVIEW2_VERSION 1.0.3719.77 CACHE STRING "The pinned version of Microsoft.Web.WebView2")

set(webview2_root ${CMAKE_BINARY_DIR}/webview2-sdk)
set(WEBVIEW2_PACKAGES ${webview2_root}/packages)
set(webview2_package ${WEBVIEW2_PACKAGES}/microsoft.web.webview2/${SOLVANE_WEBVIEW2_VERSION})
set(webview2_native ${webview2_package}/build/native)

if(NOT EXISTS ${webview2_native}/include/WebView2.h)
  find_program(DOTNET_EXECUTABLE dotnet)
  if(NOT DOTNET_EXECUTABLE)
    message(FATAL_ERROR
      "The Windows build restores the WebView2 SDK package (Microsoft.Web.WebView2 "
      "${SOLVANE_WEBVIEW2_VERSION}) with the .NET SDK, and no `dotnet` command was found. "
      "Install the .NET SDK and configure again.")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/webview2_sdk.proj.in ${webview2_root}/restore.proj @ONLY)
  message(STATUS "Restoring Microsoft.Web.WebView2 ${SOLVANE_WEBVIEW2_VERSION}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1
            DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1
            ${DOTNET_EXECUTABLE} restore ${webview2_root}/restore.proj --nologo
    RESULT_VARIABLE restored
    OUTPUT_VARIABLE restore_output
    ERROR_VARIABLE restore_output)
  if(NOT restored EQUAL 0 OR NOT EXISTS ${webview2_native}/include/WebView2.h)
    message(FATAL_ERROR
      "Restoring Microsoft.Web.WebView2 ${SOLVANE_WEBVIEW2_VERSION} failed:\n${restore_output}")
  endif()
endif()

# The runtime version the SDK was made for, which the host asks the runtime to be compatible with.
file(STRINGS ${webview2_native}/include/WebView2EnvironmentOptions.h target_line
     REGEX "#define CORE_WEBVIEW_TARGET_PRODUCT_VERSION L\"[0-9.]+\"")
string(REGEX REPLACE ".*L\"([0-9.]+)\".*" "\\1" webview2_target_version "${target_line}")
if(NOT webview2_target_version)
  message(FATAL_ERROR "${webview2_native}/include/WebView2EnvironmentOptions.h names no target runtime version")
endif()

# The header names <EventToken.h>, which MinGW-w64 spells in lower case.
set(webview2_compat ${webview2_root}/compat)
file(CONFIGURE OUTPUT ${webview2_compat}/EventToken.h CONTENT "#include <eventtoken.h>\n")

add_library(webview2_sdk INTERFACE)
target_include_directories(webview2_sdk SYSTEM INTERFACE ${webview2_native}/include ${webview2_compat})
target_compile_definitions(webview2_sdk INTERFACE
  HULL_WEBVIEW2_TARGET_VERSION=L"${webview2_target_version}")
set(SOLVANE_WEBVIEW2_HEADER ${webview2_native}/include/WebView2.h CACHE INTERNAL "")
set(SOLVANE_WEBVIEW2_LOADER ${webview2_native}/x64/WebView2Loader.dll CACHE INTERNAL "")
