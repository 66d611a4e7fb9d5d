# Base services of the host layer on POSIX: no Qt, so the engine, the
# command-line tool and their tests link this alone.
find_package(Threads REQUIRED)
add_library(duv_base STATIC
    ${CMAKE_SOURCE_DIR}/src/shell/host/syscalls.cpp
    ${CMAKE_SOURCE_DIR}/src/shell/host/memory.cpp
    ${CMAKE_SOURCE_DIR}/src/shell/host/subheap.cpp
    ${CMAKE_SOURCE_DIR}/src/shell/host/filestatus.cpp
    ${CMAKE_SOURCE_DIR}/src/shell/host/files.cpp
    ${CMAKE_SOURCE_DIR}/src/shell/host/dirsearch.cpp
    ${CMAKE_SOURCE_DIR}/src/shell/host/paths.cpp
    ${CMAKE_SOURCE_DIR}/src/shell/host/threads.cpp
    ${CMAKE_SOURCE_DIR}/src/shell/host/events.cpp)
target_include_directories(duv_base PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(duv_base PUBLIC Threads::Threads)
