# End-to-end: the real duv in a real X server (Xvfb), driven with xdotool.
# The script skips (exit 77) with a message when Xvfb or xdotool is missing.
if(TARGET duv)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME e2e_start_views_exit
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/start_views_exit.py
                   $<TARGET_FILE:duv>)
  set_tests_properties(e2e_start_views_exit PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()

if(TARGET duv AND TARGET duv_help_library)
  add_test(NAME e2e_help_tab
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/help_tab.py $<TARGET_FILE:duv>)
  set_tests_properties(e2e_help_tab PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
