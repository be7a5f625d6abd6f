# solvane_add_context(TARGET CONFIG FILE MODE release|development [FRONTEND_URL URL]
#                     [CAPABILITY FILE] [OUTPUTS FILE...] [ARGUMENTS ARG...] [DEPENDS FILE...]
#                     [UNOPTIMISED])
# A static library holding the application context generated from a configuration file, a
# capability (config/'s default unless given), the permission catalogues and, when the configuration names a front-end
# folder, every file in it. The generator lists the folder's files as dependencies, so an edit
# there is picked up by the next build.
function(solvane_add_context target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "UNOPTIMISED" "CONFIG;MODE;FRONTEND_URL;CAPABILITY" "OUTPUTS;ARGUMENTS;DEPENDS")
  set(capability ${PROJECT_SOURCE_DIR}/config/capabilities/default.json)
  if(arg_CAPABILITY)
    set(capability ${arg_CAPABILITY})
  endif()
  file(GLOB catalogues CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/hull/permissions/*.json
    ${PROJECT_SOURCE_DIR}/opener/permissions/*.json)
  set(catalogue_arguments)
  foreach(catalogue IN LISTS catalogues)
    list(APPEND catalogue_arguments --catalogue ${catalogue})
  endforeach()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/generated/${target})
  set(source ${folder}/context.cpp)
  add_custom_command(
    OUTPUT ${source} ${arg_OUTPUTS}
    BYPRODUCTS ${folder}/assets.bin
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND contextgen
            --config ${arg_CONFIG}
            --mode ${arg_MODE}
            --capability ${capability}
            ${catalogue_arguments}
            --icon ${SOLVANE_WINDOW_ICON}
            --frontend-url "${arg_FRONTEND_URL}"
            --include hull/app_context.h
            --include hull/scripts.h
            --include opener/scripts.h
            --global-script hull::scripts::global_interface
            --global-script opener::scripts::global_interface
            --output ${source}
            --asset-blob ${folder}/assets.bin
            --depfile ${folder}/context.d
            ${arg_ARGUMENTS}
    DEPENDS contextgen ${arg_CONFIG} ${capability} ${catalogues}
            ${SOLVANE_WINDOW_ICON} ${arg_DEPENDS}
    DEPFILE ${folder}/context.d
    COMMENT "Generating ${target} from ${arg_CONFIG}"
    VERBATIM)
  add_library(${target} STATIC ${source})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC hull opener)
  # The generated context is mostly literal tables: optimising them under the sanitizers costs
  # the instrumented build minutes and finds nothing, costs the development loop seconds at
  # every edit of the configuration, and buys the test builds nothing.
  if(SOLVANE_SANITIZE OR arg_UNOPTIMISED OR arg_MODE STREQUAL "development")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()
