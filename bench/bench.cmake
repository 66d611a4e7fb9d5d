# Benchmark helpers: the pair generator and the one-pass floor program that
# bench/run times duv-compose against. Built with everything so they keep
# compiling; bench/run builds them again in Release.
add_executable(duv-bench-gen ${CMAKE_SOURCE_DIR}/bench/gen.cpp)
add_executable(duv-bench-floor ${CMAKE_SOURCE_DIR}/bench/floor.cpp)
set_target_properties(duv-bench-gen duv-bench-floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
