# The texts the Linux packages carry, drawn from the configuration: its description's first line
# is the summary, the lines after it the long description; the authors hold the copyright; the
# release date is the source's own. Each text is escaped for the file it goes into.

# The summary and the long description from the configuration's description. Debian wants a long
# description that does not repeat the summary, so a one-line description gets one that names
# the product.
function(package_descriptions text product_name summary_variable description_variable)
  string(STRIP "${text}" text)
  string(FIND "${text}" "\n" end_of_line)
  if(end_of_line EQUAL -1)
    set(summary "${text}")
    set(description "${product_name}: ${text}.")
  else()
    string(SUBSTRING "${text}" 0 ${end_of_line} summary)
    math(EXPR rest "${end_of_line} + 1")
    string(SUBSTRING "${text}" ${rest} -1 description)
    string(STRIP "${description}" description)
  endif()
  string(STRIP "${summary}" summary)
  if(summary STREQUAL "")
    message(FATAL_ERROR "${SOLVANE_CONFIG}: `package.description` is empty; its first line is "
                        "the packages' summary")
  endif()
  set(${summary_variable} "${summary}" PARENT_SCOPE)
  set(${description_variable} "${description}" PARENT_SCOPE)
endfunction()

# The text's words in lines of at most `width` characters (a longer word keeps a line of its
# own), so that the package fields keep to their line length. A package's long description
# reads a line that starts with a dot as a control line, so such a word takes the word before it
# to its line.
function(wrap_words text width variable)
  # CMake's lists would read the text's own backslashes, semicolons and brackets, so they
  # travel as other characters.
  string(ASCII 28 stand_in_backslash)
  string(ASCII 29 stand_in_semicolon)
  string(ASCII 30 stand_in_open)
  string(ASCII 31 stand_in_close)
  string(REPLACE "\\" "${stand_in_backslash}" text "${text}")
  string(REPLACE ";" "${stand_in_semicolon}" text "${text}")
  string(REPLACE "[" "${stand_in_open}" text "${text}")
  string(REPLACE "]" "${stand_in_close}" text "${text}")
  string(STRIP "${text}" text)
  if(text MATCHES "^\\.")
    message(FATAL_ERROR "${SOLVANE_CONFIG}: `package.description`: the long description (from "
                        "the second line on) starts with a dot, which a DEB reads as a control line")
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" ";" words "${text}")
  set(lines)
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER width)
      if(word MATCHES "^\\." AND line MATCHES "^(.+) ([^ ]+)$")
        list(APPEND lines "${CMAKE_MATCH_1}")
        set(line "${CMAKE_MATCH_2} ${word}")
      else()
        list(APPEND lines "${line}")
        set(line "${word}")
      endif()
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  list(APPEND lines "${line}")
  list(JOIN lines "\n" wrapped)
  string(REPLACE "${stand_in_backslash}" "\\" wrapped "${wrapped}")
  string(REPLACE "${stand_in_semicolon}" ";" wrapped "${wrapped}")
  string(REPLACE "${stand_in_open}" "[" wrapped "${wrapped}")
  string(REPLACE "${stand_in_close}" "]" wrapped "${wrapped}")
  set(${variable} "${wrapped}" PARENT_SCOPE)
endfunction()

function(escape_xml text variable)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# roff reads a backslash as an escape and a line that starts with a dot or an apostrophe as a
# request.
function(escape_roff text variable)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# A desktop entry's value is one line, with the backslash as its escape.
function(escape_desktop_entry text variable)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" " " text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The day the source was last changed, as a date, a year and a changelog's date:
# SOURCE_DATE_EPOCH when the build sets it, else the last commit of the repository the
# configuration lives in, else the configuration file's own date.
function(source_dates date_variable year_variable changelog_variable)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch)
    get_filename_component(folder "${SOLVANE_CONFIG}" DIRECTORY)
    execute_process(COMMAND git -C "${folder}" log -1 --format=%ct OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(failed)
      set(epoch "")
    endif()
  endif()
  if(NOT epoch)
    file(TIMESTAMP "${SOLVANE_CONFIG}" epoch "%s" UTC)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH `${epoch}` is not a number of seconds")
  endif()
  set(formats "+%F" "+%Y" "-R")
  foreach(variable format IN ZIP_LISTS ARGV formats)
    execute_process(COMMAND date -u ${format} -d @${epoch} OUTPUT_VARIABLE stamp
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${variable} "${stamp}" PARENT_SCOPE)
  endforeach()
endfunction()

# The desktop entry's categories from `packaging.linux.categories` (the generator has checked
# the names), `Utility` when it is absent.
function(desktop_categories config variable)
  string(JSON list ERROR_VARIABLE absent GET "${config}" packaging linux categories)
  if(absent)
    set(${variable} "Utility;" PARENT_SCOPE)
    return()
  endif()
  set(categories "")
  string(JSON count LENGTH "${list}")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON category GET "${list}" ${index})
      string(APPEND categories "${category};")
    endforeach()
  endif()
  set(${variable} "${categories}" PARENT_SCOPE)
endfunction()
