# The folder benchmark's helper: one comparison in process with a chosen
# number of comparing threads, which bench/folders times beside
# duv-compose --folders and diff -rq.
if(TARGET duv_folders)
  add_executable(duv-bench-folders ${CMAKE_SOURCE_DIR}/bench/folders_threads.cpp)
  target_link_libraries(duv-bench-folders PRIVATE duv_folders)
  set_target_properties(duv-bench-folders PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
