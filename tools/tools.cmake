# duv-compose, the command-line companion: one comparison job, the composite
# on standard output. It links the engine alone (no Qt).
add_executable(duv-compose
    ${CMAKE_SOURCE_DIR}/tools/duv-compose.cpp
    ${CMAKE_SOURCE_DIR}/tools/arguments.cpp
    ${CMAKE_SOURCE_DIR}/tools/output.cpp
    ${CMAKE_SOURCE_DIR}/tools/folderoutput.cpp)
target_include_directories(duv-compose PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(duv-compose PRIVATE duv_engine duv_folders)
set_target_properties(duv-compose PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# Loading shared libraries at start costs more than comparing two small
# files, so the tool is linked statically; sanitizer runtimes cannot be.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  target_link_options(duv-compose PRIVATE -static)
endif()
