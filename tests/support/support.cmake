# What the test executables share: temporary folders, the names that table
# cases print by, and failing stand-ins for the base services' calls.
add_library(duv_testsupport STATIC
    ${CMAKE_SOURCE_DIR}/tests/support/tempfolder.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/failingcalls.cpp)
target_include_directories(duv_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
