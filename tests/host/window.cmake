# Tests of the host window layer, on Qt's offscreen platform with the user
# profile in a scratch folder.
add_executable(window_tests
    ${CMAKE_SOURCE_DIR}/tests/host/window_testing.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_queue_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_frame_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_paint_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_fonts_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_profile_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_controls_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_dialog_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_filedlg_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_spaces_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_session_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_input_test.cpp)
target_link_libraries(window_tests PRIVATE duv_hosttest GTest::gtest_main)
gtest_discover_tests(window_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/window_tests_config")
