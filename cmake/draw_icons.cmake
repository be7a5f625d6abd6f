# cmake -DSOURCE=image.svg|png -DFOLDER=dir -DSIZES="16;...;512" -DRSVG_CONVERT=... -DICOTOOL=...
#       -P draw_icons.cmake
# Draws FOLDER/NxN.png for every size and FOLDER/icon.ico, the Windows icon group.
file(MAKE_DIRECTORY ${FOLDER})
set(drawn ${SOURCE})
if(SOURCE MATCHES "\\.png$")
  # rsvg-convert scales a PNG through an SVG that shows it; it reads images only from beside the
  # SVG, so both go into the output folder.
  file(COPY_FILE ${SOURCE} ${FOLDER}/source.png)
  file(WRITE ${FOLDER}/source.svg
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 1 1\">"
       "<image width=\"1\" height=\"1\" preserveAspectRatio=\"none\" href=\"source.png\"/></svg>\n")
  set(drawn ${FOLDER}/source.svg)
endif()
set(images)
foreach(size IN LISTS SIZES)
  set(image ${FOLDER}/${size}x${size}.png)
  execute_process(COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${image} ${drawn}
                  RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(failed)
    message(FATAL_ERROR "Could not draw ${SOURCE} at ${size} pixels: ${why}")
  endif()
  list(APPEND images ${image})
endforeach()
# Windows takes up to 256 pixels in an icon group; every image is kept as the RGBA PNG it is.
execute_process(COMMAND ${ICOTOOL} --create --output ${FOLDER}/icon.ico
                        --raw=${FOLDER}/16x16.png --raw=${FOLDER}/24x24.png
                        --raw=${FOLDER}/32x32.png --raw=${FOLDER}/48x48.png
                        --raw=${FOLDER}/64x64.png --raw=${FOLDER}/256x256.png
                RESULT_VARIABLE failed ERROR_VARIABLE why)
if(failed)
  message(FATAL_ERROR "Could not pack ${FOLDER}/icon.ico: ${why}")
endif()
