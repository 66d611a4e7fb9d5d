# Tests of the host window layer, on Qt's offscreen platform with the user
# profile in a scratch folder.
add_executable(window_tests
    ${CMAKE_SOURCE_DIR}/tests/host/window_testing.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_queue_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_frame_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_paint_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_cells_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_fonts_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_profile_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_controls_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_dialog_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_filedlg_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_spaces_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_session_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_input_test.cpp)
# The font cache tests add a configuration file and a font file to fontconfig.
target_link_libraries(window_tests PRIVATE duv_hosttest duv_testsupport GTest::gtest_main Fontconfig::Fontconfig)
gtest_discover_tests(window_tests
    DISCOVERY_TIMEOUT 60
    # One variable per property: gtest_discover_tests splits a list value, so
    # "A=1;B=2" would set only A.
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
               ENVIRONMENT_MODIFICATION XDG_CONFIG_HOME=set:${CMAKE_BINARY_DIR}/window_tests_config)

# Painting on a scaled screen, at a whole and at fractional ratios: the
# test program sets QT_SCALE_FACTOR from its --scale argument.
add_executable(window_scale_tests
    ${CMAKE_SOURCE_DIR}/tests/host/window_testing.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_scale_test.cpp)
target_link_libraries(window_scale_tests PRIVATE duv_hosttest duv_testsupport GTest::gtest)
foreach(scale IN ITEMS 2 1.75 1.5 1.25)
  gtest_discover_tests(window_scale_tests
      TEST_PREFIX "scale${scale}."
      EXTRA_ARGS --scale=${scale}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endforeach()

# A window moved between screens of different device pixel ratios: the test
# program gives the offscreen platform its screens.
add_executable(window_screens_tests
    ${CMAKE_SOURCE_DIR}/tests/host/window_testing.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/window_screens_test.cpp)
target_link_libraries(window_screens_tests PRIVATE duv_hosttest duv_testsupport GTest::gtest)
gtest_discover_tests(window_screens_tests DISCOVERY_TIMEOUT 60)

# The program ships nothing of the layer's test-only folder: no source
# outside it includes it, and build/duv holds none of its calls (while it
# does hold the layer's own, so an empty listing cannot pass).
if(TARGET duv)
  add_test(NAME layer_testing_apart
           COMMAND sh -c "test -z \"$(grep -rl --exclude-dir=testing '#include \"host/window/testing/' \"$0/src\" \"$0/tools\")\" && symbols=$(nm -C \"$1\") && printf '%s\\n' \"$symbols\" | grep -q WinMessageBox && ! printf '%s\\n' \"$symbols\" | grep -q hostTest"
                   ${CMAKE_SOURCE_DIR} $<TARGET_FILE:duv>)
endif()
