# Engine tests: every fixture file is written by the tests into a temporary
# folder of their own.
add_executable(engine_tests
    ${CMAKE_SOURCE_DIR}/tests/engine/jobfixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/oracle.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/linetable_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/loading_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/streams_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/hashing_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/matching_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/equality_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/composite_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/pairing_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/property_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/job_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/worker_test.cpp)
target_include_directories(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine)
target_link_libraries(engine_tests PRIVATE duv_engine duv_testsupport GTest::gtest_main)
gtest_discover_tests(engine_tests)
