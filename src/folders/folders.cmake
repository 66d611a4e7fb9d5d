# The folder comparison's core: walking and comparing two trees (no Qt,
# only the base services), for duv-compose and the folder list.
add_library(duv_folders STATIC
    ${CMAKE_SOURCE_DIR}/src/folders/foldertable.cpp
    ${CMAKE_SOURCE_DIR}/src/folders/filecontents.cpp
    ${CMAKE_SOURCE_DIR}/src/folders/folderwalk.cpp
    ${CMAKE_SOURCE_DIR}/src/folders/foldercompare.cpp)
target_include_directories(duv_folders PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(duv_folders PUBLIC duv_base)
