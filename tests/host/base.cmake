# Tests of the base services on real memory, files, folders and threads.
add_executable(base_tests
    ${CMAKE_SOURCE_DIR}/tests/host/base_testing.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/base_memory_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/base_subheap_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/base_files_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/base_savefile_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/base_dirsearch_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/base_paths_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/base_threads_test.cpp)
target_link_libraries(base_tests PRIVATE duv_base duv_testsupport GTest::gtest_main)
# A hang (a FIFO opened blocking, a lost wake-up) fails instead of stalling.
gtest_discover_tests(base_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
