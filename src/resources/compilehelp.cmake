# Builds the help library from its source: drops the source's comment lines
# and fails when a panel the program names is missing or given twice, when a
# link leads to no panel, or when there is no inform link.
# Usage: cmake -DSOURCE=duv.hlp -DOUTPUT=build/duv.hlp -P compilehelp.cmake
set(required_panels 401 402 403 404 405 406 407 408 409 410 502 503 504 505 507)

file(READ ${SOURCE} content)
string(REGEX REPLACE "\n#[^\n]*" "" library "\n${content}")
string(SUBSTRING "${library}" 1 -1 library)

# The panel numbers in every match of pattern in the library, in order.
function(panel_numbers pattern result)
  string(REGEX MATCHALL "${pattern}" matches "${library}")
  set(numbers "")
  foreach(match IN LISTS matches)
    string(REGEX REPLACE "[^0-9]" "" number "${match}")
    list(APPEND numbers ${number})
  endforeach()
  set(${result} ${numbers} PARENT_SCOPE)
endfunction()

panel_numbers("\n:panel [0-9]+ " panels)
set(distinct ${panels})
list(REMOVE_DUPLICATES distinct)
if(NOT panels STREQUAL distinct)
  message(FATAL_ERROR "${SOURCE}: a panel is given twice")
endif()

panel_numbers("{[0-9]+\\|" links)
foreach(id IN LISTS required_panels links)
  list(FIND panels ${id} found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${SOURCE}: panel ${id} is missing")
  endif()
endforeach()
string(FIND "${library}" "{inform|" inform)
if(inform EQUAL -1)
  message(FATAL_ERROR "${SOURCE}: no inform link leads to the Default colours")
endif()
file(WRITE ${OUTPUT} "${library}")
