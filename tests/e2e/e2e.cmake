# End-to-end: the real duv in a real X server (Xvfb), driven with xdotool.
# The script skips (exit 77) with a message when Xvfb or xdotool is missing.
if(TARGET duv)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME e2e_start_views_exit
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/start_views_exit.py
                   $<TARGET_FILE:duv>)
  set_tests_properties(e2e_start_views_exit PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  # Without a display duv says so and ends with status 1.
  add_test(NAME e2e_no_display
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/no_display.py $<TARGET_FILE:duv>)
  set_tests_properties(e2e_no_display PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  # Signals end duv as a close without questions; unknown options are told.
  add_test(NAME e2e_signals_options
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/signals_options.py $<TARGET_FILE:duv>)
  set_tests_properties(e2e_signals_options PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
  # Files changed on disk are compared again by themselves; a pipe is read once.
  add_test(NAME e2e_files_on_disk
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/files_on_disk.py $<TARGET_FILE:duv>)
  set_tests_properties(e2e_files_on_disk PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  add_test(NAME e2e_wheel_jump
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/wheel_jump.py $<TARGET_FILE:duv>)
  set_tests_properties(e2e_wheel_jump PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()

# The options answered before any window: usage and version on standard
# output, exit status 0, no display needed.
if(TARGET duv)
  add_test(NAME duv_help_and_version
           COMMAND sh -c "help=$(\"$0\" --help) && version=$(\"$0\" --version) && printf '%s\\n' \"$help\" | grep -q '^Usage: duv ' && test \"$version\" = 'duv ${PROJECT_VERSION}'"
                   $<TARGET_FILE:duv>)
  set_tests_properties(duv_help_and_version PROPERTIES ENVIRONMENT "DISPLAY=;QT_QPA_PLATFORM=xcb" TIMEOUT 30)
endif()
# The editing test compares a saved composite with what duv-compose,
# built beside duv, writes.
if(TARGET duv AND TARGET duv-compose)
  add_test(NAME e2e_edit_save
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/edit_save.py $<TARGET_FILE:duv>)
  set_tests_properties(e2e_edit_save PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()

if(TARGET duv AND TARGET duv_help_library)
  add_test(NAME e2e_help_tab
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/help_tab.py $<TARGET_FILE:duv>)
  set_tests_properties(e2e_help_tab PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
# Two folders: the list, a pair opened from it and back, and git difftool -d.
if(TARGET duv)
  add_test(NAME e2e_folder_list
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/folder_list.py $<TARGET_FILE:duv>)
  set_tests_properties(e2e_folder_list PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
endif()
