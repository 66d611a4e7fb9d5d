# End-to-end tests of installing DUV: into a temporary prefix with
# `cmake --install`, and as a Debian package built by cpack. Both run on the
# finished build; the help library is expected once the build makes one.
if(TARGET duv AND TARGET duv-compose)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(duv_help_flag)
  if(DEFINED DUV_HELP_LIBRARY)
    set(duv_help_flag --help-library)
  endif()
  add_test(NAME e2e_installed_prefix
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/installed_prefix.py
                   ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${duv_help_flag})
  set_tests_properties(e2e_installed_prefix PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
  add_test(NAME e2e_debian_package
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/debian_package.py
                   ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${duv_help_flag})
  set_tests_properties(e2e_debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
