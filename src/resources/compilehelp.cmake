# Builds the help library from its source: drops the source's comment lines
# and fails when a panel the program names is missing or given twice, when a
# link leads to no panel, or when there is no inform link.
# Usage: cmake -DSOURCE=duv.hlp -DOUTPUT=build/duv.hlp -P compilehelp.cmake
set(required_panels 401 402 403 404 405 406 407 408 409 410 502 503 504 505 507)

file(READ ${SOURCE} content)
string(REGEX REPLACE "\n#[^\n]*" "" library "\n${content}")
string(SUBSTRING "${library}" 1 -1 library)

string(REGEX MATCHALL "\n:panel [0-9]+ " headers "${library}")
set(panels "")
foreach(header IN LISTS headers)
  string(REGEX REPLACE "[^0-9]" "" id "${header}")
  list(APPEND panels ${id})
endforeach()
set(distinct ${panels})
list(REMOVE_DUPLICATES distinct)
if(NOT panels STREQUAL distinct)
  message(FATAL_ERROR "${SOURCE}: a panel is given twice")
endif()

string(REGEX MATCHALL "{[0-9]+\\|" targets "${library}")
set(links "")
foreach(target IN LISTS targets)
  string(REGEX REPLACE "[^0-9]" "" target "${target}")
  list(APPEND links ${target})
endforeach()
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
