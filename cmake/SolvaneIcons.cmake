# The application's icons, drawn at build time from the one source image that the
# configuration's `packaging.icons` names (relative to the configuration file): its SVG, or else
# its largest PNG, which must be at least 512 pixels wide. rsvg-convert draws every size and
# icotool packs the Windows icon group.
#
# Sets SOLVANE_ICON_FOLDER (where NxN.png and icon.ico are made), SOLVANE_ICON_SIZES,
# SOLVANE_WINDOWS_ICON and SOLVANE_WINDOW_ICON (the image a window shows by default), and adds
# the target `solvane_icons`.
set(SOLVANE_ICON_SIZES 16 24 32 48 64 128 256 512)
set(SOLVANE_ICON_FOLDER ${CMAKE_BINARY_DIR}/icons)
set(SOLVANE_WINDOWS_ICON ${SOLVANE_ICON_FOLDER}/icon.ico)
set(SOLVANE_WINDOW_ICON ${SOLVANE_ICON_FOLDER}/128x128.png)

get_filename_component(config_folder "${SOLVANE_CONFIG}" DIRECTORY)
string(JSON icon_count ERROR_VARIABLE absent LENGTH "${SOLVANE_CONFIG_TEXT}" packaging icons)
if(absent)
  set(icon_count 0)
endif()
set(icon_source)
set(icon_source_width 0)
if(icon_count GREATER 0)
  math(EXPR last_icon "${icon_count} - 1")
  foreach(index RANGE ${last_icon})
    string(JSON entry GET "${SOLVANE_CONFIG_TEXT}" packaging icons ${index})
    get_filename_component(path "${entry}" ABSOLUTE BASE_DIR "${config_folder}")
    if(entry MATCHES "\\.svg$")
      if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${SOLVANE_CONFIG}: the icon ${path} does not exist")
      endif()
      set(icon_source "${path}")
      set(icon_source_width svg)
      break()
    elseif(entry MATCHES "\\.png$")
      if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${SOLVANE_CONFIG}: the icon ${path} does not exist")
      endif()
      # A PNG's width is the big-endian number at byte 16.
      file(READ "${path}" width_hex OFFSET 16 LIMIT 4 HEX)
      math(EXPR width "0x0${width_hex}")
      if(width GREATER icon_source_width)
        set(icon_source "${path}")
        set(icon_source_width ${width})
      endif()
    endif()
  endforeach()
endif()
if(NOT icon_source)
  message(FATAL_ERROR "${SOLVANE_CONFIG}: `packaging.icons` names no SVG or PNG to draw the "
          "icons from")
endif()
if(NOT icon_source_width STREQUAL "svg" AND icon_source_width LESS 512)
  message(FATAL_ERROR "${SOLVANE_CONFIG}: the icon ${icon_source} is ${icon_source_width} "
          "pixels wide; the icons are drawn from an SVG or a PNG of at least 512 pixels")
endif()

find_program(SOLVANE_RSVG_CONVERT rsvg-convert)
find_program(SOLVANE_ICOTOOL icotool)
if(NOT SOLVANE_RSVG_CONVERT OR NOT SOLVANE_ICOTOOL)
  message(FATAL_ERROR "Drawing the icons needs rsvg-convert and icotool (Debian packages "
          "librsvg2-bin and icoutils; scripts/install-deps.sh installs them)")
endif()

set(icon_outputs ${SOLVANE_WINDOWS_ICON})
foreach(size IN LISTS SOLVANE_ICON_SIZES)
  list(APPEND icon_outputs ${SOLVANE_ICON_FOLDER}/${size}x${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_outputs}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${icon_source} -DFOLDER=${SOLVANE_ICON_FOLDER}
          "-DSIZES=${SOLVANE_ICON_SIZES}" -DRSVG_CONVERT=${SOLVANE_RSVG_CONVERT}
          -DICOTOOL=${SOLVANE_ICOTOOL} -P ${CMAKE_CURRENT_LIST_DIR}/draw_icons.cmake
  DEPENDS ${icon_source} ${CMAKE_CURRENT_LIST_DIR}/draw_icons.cmake
  COMMENT "Drawing the icons from ${icon_source}"
  VERBATIM)
add_custom_target(solvane_icons ALL DEPENDS ${icon_outputs})
