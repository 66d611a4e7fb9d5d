# Window benchmark programs, run by bench/window: the bare Qt floor, the whole
# program ending at its first painted view, the whole program closing its
# window after that paint, and the repaint and scroll measurements of the
# real client window.
if(TARGET Qt6::Widgets)
  add_executable(duv-bench-window-bare ${CMAKE_SOURCE_DIR}/bench/window_bare.cpp)
  target_link_libraries(duv-bench-window-bare PRIVATE Qt6::Widgets)
  set_target_properties(duv-bench-window-bare PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
if(TARGET duv_app AND TARGET duv_hosttest AND TARGET duv_engine)
  add_executable(duv-bench-window ${CMAKE_SOURCE_DIR}/bench/window_repaint.cpp)
  target_link_libraries(duv-bench-window PRIVATE duv_app duv_hosttest)
  set_target_properties(duv-bench-window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_executable(duv-bench-first-paint ${CMAKE_SOURCE_DIR}/bench/window_first_paint.cpp)
  target_link_libraries(duv-bench-first-paint PRIVATE duv_app duv_hosttest)
  set_target_properties(duv-bench-first-paint PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_executable(duv-bench-exit ${CMAKE_SOURCE_DIR}/bench/window_exit.cpp)
  target_link_libraries(duv-bench-exit PRIVATE duv_app duv_hosttest)
  set_target_properties(duv-bench-exit PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
