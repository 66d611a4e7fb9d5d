# The program above the layer: start-up, settings persistence, the viewer,
# the commands, the dialogs and the resources, as one library that the
# program and its tests link, and the duv executable itself.
file(GLOB DUV_APP_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/shell/*.cpp
    ${CMAKE_SOURCE_DIR}/src/viewer/*.cpp
    ${CMAKE_SOURCE_DIR}/src/commands/*.cpp
    ${CMAKE_SOURCE_DIR}/src/dialogs/*.cpp
    ${CMAKE_SOURCE_DIR}/src/folderview/*.cpp
    ${CMAKE_SOURCE_DIR}/src/resources/*.cpp)
# The entry is the executable's alone.
list(REMOVE_ITEM DUV_APP_SOURCES ${CMAKE_SOURCE_DIR}/src/shell/entry.cpp)

add_library(duv_app STATIC ${DUV_APP_SOURCES})
target_include_directories(duv_app PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(duv_app PRIVATE ${CMAKE_BINARY_DIR}/generated)
foreach(dependency IN ITEMS duv_host duv_engine duv_folders)
  if(TARGET ${dependency})
    target_link_libraries(duv_app PUBLIC ${dependency})
  endif()
endforeach()

if(TARGET duv_host AND TARGET duv_engine)
  add_executable(duv ${CMAKE_SOURCE_DIR}/src/shell/entry.cpp)
  target_link_libraries(duv PRIVATE duv_app)
  set_target_properties(duv PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

# The help library, built from its readable source beside the program, where
# the help manager looks for it first. Install rules take it from
# DUV_HELP_LIBRARY.
set(DUV_HELP_LIBRARY ${CMAKE_BINARY_DIR}/duv.hlp)
add_custom_command(
    OUTPUT ${DUV_HELP_LIBRARY}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/src/resources/duv.hlp
            -DOUTPUT=${DUV_HELP_LIBRARY} -P ${CMAKE_SOURCE_DIR}/src/resources/compilehelp.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/duv.hlp ${CMAKE_SOURCE_DIR}/src/resources/compilehelp.cmake
    COMMENT "Building the help library duv.hlp")
add_custom_target(duv_help_library ALL DEPENDS ${DUV_HELP_LIBRARY})
if(TARGET duv)
  add_dependencies(duv duv_help_library)
endif()
