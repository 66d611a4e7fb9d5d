# Tests of the program above the layer: start-up and the command line, the
# profile, the client window's commands and the Open Files dialog, all on
# Qt's offscreen platform through the window layer. Every test gets a user
# profile folder of its own (XDG_CONFIG_HOME), set by the fixture.
if(TARGET duv_app AND TARGET duv_hosttest AND TARGET duv_engine)
  add_executable(app_tests
      ${CMAKE_SOURCE_DIR}/tests/app/apptest.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/commandline_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/profile_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/commands_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/opendlg_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/desktop_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/worker_ui_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/editfixture.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/marking_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/editing_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/save_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/dialogs_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/help_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/jumps_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/drop_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/options_test.cpp)
  target_link_libraries(app_tests PRIVATE duv_app duv_hosttest duv_testsupport GTest::gtest_main)
  # The About test compares with the version the build defines.
  target_include_directories(app_tests PRIVATE ${CMAKE_BINARY_DIR}/generated)
  # The help tests read the help library the build puts beside the program.
  add_dependencies(app_tests duv_help_library)
  target_compile_definitions(app_tests PRIVATE DUV_HELP_LIBRARY="${DUV_HELP_LIBRARY}")
  gtest_discover_tests(app_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 60)

  # Whole runs take the layer down at their end: one run per process.
  add_executable(app_startup_tests
      ${CMAKE_SOURCE_DIR}/tests/app/apptest.cpp
      ${CMAKE_SOURCE_DIR}/tests/app/startup_test.cpp)
  target_link_libraries(app_startup_tests PRIVATE duv_app duv_hosttest duv_testsupport GTest::gtest_main)
  gtest_discover_tests(app_startup_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 60)
endif()
