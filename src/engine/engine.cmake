# The comparison engine: no Qt, only the base services.
add_library(duv_engine STATIC
    ${CMAKE_SOURCE_DIR}/src/engine/linetable.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/lineend.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/jobhelper.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/loading.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/streams.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/fullpath.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/hashing.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/matching.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/composite.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/characters.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/pairing.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/linechanges.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/options.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/worker.cpp)
target_include_directories(duv_engine PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(duv_engine PUBLIC duv_base)
