# Tests of the folder comparison's core on real trees in scratch folders.
add_executable(folders_tests
    ${CMAKE_SOURCE_DIR}/tests/host/base_testing.cpp
    ${CMAKE_SOURCE_DIR}/tests/folders/treefixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/folders/folders_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/folders/running_test.cpp)
target_link_libraries(folders_tests PRIVATE duv_folders duv_testsupport GTest::gtest_main)
# A lost wake-up of a comparing thread fails instead of stalling.
gtest_discover_tests(folders_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# The folder list in the main window, through the window layer on Qt's
# offscreen platform.
if(TARGET duv_app AND TARGET duv_hosttest)
  add_executable(folderlist_tests
      ${CMAKE_SOURCE_DIR}/tests/app/apptest.cpp
      ${CMAKE_SOURCE_DIR}/tests/folders/folderlist_test.cpp)
  target_link_libraries(folderlist_tests PRIVATE duv_app duv_hosttest duv_testsupport GTest::gtest_main)
  gtest_discover_tests(folderlist_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120)

  # Whole runs take the layer down at their end: one run per process.
  add_executable(folderstart_tests
      ${CMAKE_SOURCE_DIR}/tests/app/apptest.cpp
      ${CMAKE_SOURCE_DIR}/tests/folders/folderstart_test.cpp)
  target_link_libraries(folderstart_tests PRIVATE duv_app duv_hosttest duv_testsupport GTest::gtest_main)
  gtest_discover_tests(folderstart_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 60)
endif()
