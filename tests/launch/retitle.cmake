# Retitling the game's window under a real X server with real Java windows (compiled by
# tests/platform/x11.cmake).
tavrin_add_test(test_launch_retitle
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/RetitleTest.cpp
    LIBS tavrin_launch_retitle)
add_dependencies(test_launch_retitle tavrin_title_game_classes)
target_include_directories(test_launch_retitle PRIVATE ${CMAKE_SOURCE_DIR}/tests)
set(_lwjgl_jar "/usr/share/java/lwjgl.jar")
if(NOT EXISTS "${_lwjgl_jar}")
    set(_lwjgl_jar "")
endif()
target_compile_definitions(test_launch_retitle PRIVATE
    TAVRIN_TITLE_GAME_CLASSES="${CMAKE_BINARY_DIR}/tests/title-game-classes"
    TAVRIN_LWJGL_JAR="${_lwjgl_jar}"
    TAVRIN_LWJGL_NATIVES="/usr/lib/jni")
