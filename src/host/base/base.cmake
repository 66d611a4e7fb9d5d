# Base services of the host layer on POSIX: no Qt, so the engine, the
# command-line tool and their tests link this alone.
find_package(Threads REQUIRED)
add_library(duv_base STATIC
    ${CMAKE_SOURCE_DIR}/src/host/base/syscalls.cpp
    ${CMAKE_SOURCE_DIR}/src/host/base/memory.cpp
    ${CMAKE_SOURCE_DIR}/src/host/base/subheap.cpp
    ${CMAKE_SOURCE_DIR}/src/host/base/filestatus.cpp
    ${CMAKE_SOURCE_DIR}/src/host/base/files.cpp
    ${CMAKE_SOURCE_DIR}/src/host/base/savefile.cpp
    ${CMAKE_SOURCE_DIR}/src/host/base/dirsearch.cpp
    ${CMAKE_SOURCE_DIR}/src/host/base/paths.cpp
    ${CMAKE_SOURCE_DIR}/src/host/base/threads.cpp
    ${CMAKE_SOURCE_DIR}/src/host/base/events.cpp
    ${CMAKE_SOURCE_DIR}/src/host/base/utf8.cpp)
target_include_directories(duv_base PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(duv_base PUBLIC Threads::Threads)
