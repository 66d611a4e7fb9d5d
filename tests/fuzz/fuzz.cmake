# Fuzz targets for libFuzzer, built only when DUV_FUZZ is on (with clang, the
# whole build compiled with -fsanitize=fuzzer-no-link and the sanitizers;
# .ci/run does so). Each runs for a fixed time in CI; a finding aborts.
option(DUV_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(DUV_FUZZ)
  add_executable(engine_fuzz
      ${CMAKE_SOURCE_DIR}/tests/fuzz/engine_fuzz.cpp
      ${CMAKE_SOURCE_DIR}/tests/engine/oracle.cpp)
  target_include_directories(engine_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine)
  target_link_libraries(engine_fuzz PRIVATE duv_engine)
  target_link_options(engine_fuzz PRIVATE -fsanitize=fuzzer)

  add_executable(cells_fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz/cells_fuzz.cpp)
  target_link_libraries(cells_fuzz PRIVATE duv_host)
  target_link_options(cells_fuzz PRIVATE -fsanitize=fuzzer)

  add_executable(help_fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz/help_fuzz.cpp ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzzlayer.cpp)
  target_link_libraries(help_fuzz PRIVATE duv_hosttest duv_testsupport)
  target_link_options(help_fuzz PRIVATE -fsanitize=fuzzer)

  add_executable(profile_fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz/profile_fuzz.cpp ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzzlayer.cpp)
  target_link_libraries(profile_fuzz PRIVATE duv_app duv_testsupport)
  target_link_options(profile_fuzz PRIVATE -fsanitize=fuzzer)
endif()
