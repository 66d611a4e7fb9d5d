# The viewer's tests: line rendering on the real engine's tables, and layout,
# painting, the overview and navigation through the window layer on Qt's
# offscreen platform. The user profile goes to a folder of the build.
if(TARGET duv_app AND TARGET duv_hosttest AND TARGET duv_engine)
  add_executable(viewer_tests
      ${CMAKE_SOURCE_DIR}/tests/viewer/viewerfixture.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/render_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/paint_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/changes_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/layout_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/overview_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/navigation_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/scrollimage_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/fonts_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/cursor_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/theme_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/overviewmap_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/barscale_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/viewer/linewidth_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/engine/jobfixture.cpp)
  target_include_directories(viewer_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(viewer_tests PRIVATE duv_app duv_hosttest duv_testsupport GTest::gtest_main)
  gtest_discover_tests(viewer_tests
      DISCOVERY_MODE PRE_TEST
      # One variable per property: gtest_discover_tests splits a list value, so
      # "A=1;B=2" would set only A.
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
                 ENVIRONMENT_MODIFICATION XDG_CONFIG_HOME=set:${CMAKE_BINARY_DIR}/viewer-tests-config)
endif()
