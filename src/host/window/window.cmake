# The host window layer on Qt 6 Widgets: the only code that includes Qt.
# duv_hosttest is the folder testing/: the test-only calls of hosttest.h and
# the test side of the layer's seam (testseam.h); tests and benchmarks link
# it, the program never does.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
# The font cache stamps the font setup through fontconfig, as Qt reads it.
find_package(Fontconfig REQUIRED)

set(DUV_HOST_DIR ${CMAKE_SOURCE_DIR}/src/host/window)
add_library(duv_host STATIC
    ${DUV_HOST_DIR}/queue.cpp
    ${DUV_HOST_DIR}/signals.cpp
    ${DUV_HOST_DIR}/filewatch.cpp
    ${DUV_HOST_DIR}/windows.cpp
    ${DUV_HOST_DIR}/resources.cpp
    ${DUV_HOST_DIR}/codepage.cpp
    ${DUV_HOST_DIR}/cellwidths.cpp
    ${DUV_HOST_DIR}/hostwidget.cpp
    ${DUV_HOST_DIR}/appstyle.cpp
    ${DUV_HOST_DIR}/frame.cpp
    ${DUV_HOST_DIR}/backing.cpp
    ${DUV_HOST_DIR}/paint.cpp
    ${DUV_HOST_DIR}/lines.cpp
    ${DUV_HOST_DIR}/fonts.cpp
    ${DUV_HOST_DIR}/fontcache.cpp
    ${DUV_HOST_DIR}/textcells.cpp
    ${DUV_HOST_DIR}/controls.cpp
    ${DUV_HOST_DIR}/dialogs.cpp
    ${DUV_HOST_DIR}/msgbox.cpp
    ${DUV_HOST_DIR}/filedlg.cpp
    ${DUV_HOST_DIR}/cursor.cpp
    ${DUV_HOST_DIR}/timers.cpp
    ${DUV_HOST_DIR}/pointers.cpp
    ${DUV_HOST_DIR}/clipboard.cpp
    ${DUV_HOST_DIR}/userprofile.cpp
    ${DUV_HOST_DIR}/help.cpp
    ${DUV_HOST_DIR}/helplibrary.cpp
    ${DUV_HOST_DIR}/helpwindow.cpp
    ${DUV_HOST_DIR}/wheel.cpp
    ${DUV_HOST_DIR}/drop.cpp
    ${DUV_HOST_DIR}/windowpos.cpp
    ${DUV_HOST_DIR}/alarm.cpp)
target_include_directories(duv_host PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(duv_host PUBLIC Qt6::Widgets duv_base PRIVATE Fontconfig::Fontconfig)

add_library(duv_hosttest STATIC ${DUV_HOST_DIR}/testing/hosttest.cpp ${DUV_HOST_DIR}/testing/hooks.cpp
    ${DUV_HOST_DIR}/testing/timers.cpp)
target_link_libraries(duv_hosttest PUBLIC duv_host Qt6::Test)
