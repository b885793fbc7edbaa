# The game-window layer against a real X server (Xvfb) and real Java windows. The Java
# stand-ins for game windows are compiled here; the retitling tests use them too.
find_package(Java COMPONENTS Development)
set(TAVRIN_TITLE_GAME_CLASSES "${CMAKE_BINARY_DIR}/tests/title-game-classes")
set(_title_game_outputs "${TAVRIN_TITLE_GAME_CLASSES}/TitleGame.class")
set(_title_game_commands
    COMMAND ${Java_JAVAC_EXECUTABLE} -d ${TAVRIN_TITLE_GAME_CLASSES}
            ${CMAKE_SOURCE_DIR}/tests/launch/java/TitleGame.java)
set(TAVRIN_LWJGL_JAR "/usr/share/java/lwjgl.jar")
set(TAVRIN_LWJGL_NATIVES "/usr/lib/jni")
if(EXISTS "${TAVRIN_LWJGL_JAR}")
    list(APPEND _title_game_outputs "${TAVRIN_TITLE_GAME_CLASSES}/LwjglTitleGame.class")
    list(APPEND _title_game_commands
        COMMAND ${Java_JAVAC_EXECUTABLE} -cp ${TAVRIN_LWJGL_JAR} -d ${TAVRIN_TITLE_GAME_CLASSES}
                ${CMAKE_SOURCE_DIR}/tests/launch/java/LwjglTitleGame.java)
else()
    set(TAVRIN_LWJGL_JAR "")
endif()
add_custom_command(OUTPUT ${_title_game_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRIN_TITLE_GAME_CLASSES}
    ${_title_game_commands}
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/launch/java/TitleGame.java
            ${CMAKE_SOURCE_DIR}/tests/launch/java/LwjglTitleGame.java
    COMMENT "Compiling the Java title games for the window tests")
add_custom_target(tavrin_title_game_classes DEPENDS ${_title_game_outputs})

tavrin_add_test(test_platform_x11
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/X11GameWindowTest.cpp
    LIBS tavrin_platform_x11 PkgConfig::TAVRIN_X11)
add_dependencies(test_platform_x11 tavrin_title_game_classes)
target_include_directories(test_platform_x11 PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(test_platform_x11 PRIVATE
    TAVRIN_TITLE_GAME_CLASSES="${TAVRIN_TITLE_GAME_CLASSES}"
    TAVRIN_LWJGL_JAR="${TAVRIN_LWJGL_JAR}"
    TAVRIN_LWJGL_NATIVES="${TAVRIN_LWJGL_NATIVES}")
