# The demo game: Java classes compiled here, packed into a client jar, a library jar and a
# natives jar holding a small JNI library, and installed with its two manifests as the
# versions "tavrin-demo" (inheriting from "tavrin-demo-base") into the game directory beside
# the launcher (<build>/app/.minecraft). Nothing built here is committed.
find_package(Java 11 REQUIRED COMPONENTS Runtime Development)
# JNI headers of the JDK whose javac builds the classes (only the headers are needed; the
# library is loaded by whichever Java runs the game).
get_filename_component(_demo_javac_real "${Java_JAVAC_EXECUTABLE}" REALPATH)
get_filename_component(_demo_jdk "${_demo_javac_real}" DIRECTORY)
get_filename_component(_demo_jdk "${_demo_jdk}" DIRECTORY)
find_path(TAVRIN_JNI_INCLUDE jni.h HINTS "${_demo_jdk}/include" NO_DEFAULT_PATH REQUIRED)
find_path(TAVRIN_JNI_MD_INCLUDE jni_md.h HINTS "${_demo_jdk}/include/linux" NO_DEFAULT_PATH
          REQUIRED)

set(TAVRIN_DEMO_GAME_DIR "${CMAKE_BINARY_DIR}/app/.minecraft"
    CACHE INTERNAL "Game directory with the demo versions installed")
set(TAVRIN_DEMO_JAVA "${Java_JAVA_EXECUTABLE}" CACHE INTERNAL "Java that runs the demo game")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_demo_arch 64)
else()
    set(_demo_arch 32)
endif()

set(_demo_src "${CMAKE_CURRENT_LIST_DIR}/src")
set(_demo_work "${CMAKE_CURRENT_BINARY_DIR}/demo-build")
set(_demo_lib_sources "${_demo_src}/tavrin/demo/lib/Greeting.java")
set(_demo_game_sources
    "${_demo_src}/tavrin/demo/DemoGame.java"
    "${_demo_src}/tavrin/demo/NativeBridge.java")

set(_demo_versions "${TAVRIN_DEMO_GAME_DIR}/versions")
set(_demo_libraries "${TAVRIN_DEMO_GAME_DIR}/libraries/tavrin/demo")
set(TAVRIN_DEMO_CLIENT_JAR "${_demo_versions}/tavrin-demo-base/tavrin-demo-base.jar"
    CACHE INTERNAL "The demo game's client jar")
set(TAVRIN_DEMO_LIBRARY_JAR "${_demo_libraries}/greeting/1.0/greeting-1.0.jar"
    CACHE INTERNAL "The demo game's library jar")
set(TAVRIN_DEMO_NATIVES_JAR
    "${_demo_libraries}/demo-natives/1.0/demo-natives-1.0-natives-linux-${_demo_arch}.jar"
    CACHE INTERNAL "The demo game's natives jar")

# Classes run on any Java from 11 on, whichever JDK compiles them.
set(_demo_javac_flags --release 11 -encoding UTF-8 -nowarn)

add_custom_command(
    OUTPUT "${TAVRIN_DEMO_LIBRARY_JAR}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${_demo_work}/lib-classes"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_demo_work}/lib-classes"
    COMMAND "${Java_JAVAC_EXECUTABLE}" ${_demo_javac_flags} -d "${_demo_work}/lib-classes"
            ${_demo_lib_sources}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_demo_libraries}/greeting/1.0"
    COMMAND "${Java_JAR_EXECUTABLE}" cf "${TAVRIN_DEMO_LIBRARY_JAR}" -C "${_demo_work}/lib-classes" .
    DEPENDS ${_demo_lib_sources}
    COMMENT "Demo game: library jar"
    VERBATIM)

# The game's classes; javac also writes the JNI header of NativeBridge.
set(_demo_jni_header "${_demo_work}/jni/tavrin_demo_NativeBridge.h")
add_custom_command(
    OUTPUT "${TAVRIN_DEMO_CLIENT_JAR}" "${_demo_jni_header}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${_demo_work}/game-classes" "${_demo_work}/jni"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_demo_work}/game-classes" "${_demo_work}/jni"
    COMMAND "${Java_JAVAC_EXECUTABLE}" ${_demo_javac_flags} -cp "${_demo_work}/lib-classes"
            -d "${_demo_work}/game-classes" -h "${_demo_work}/jni" ${_demo_game_sources}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_demo_versions}/tavrin-demo-base"
    COMMAND "${Java_JAR_EXECUTABLE}" cfe "${TAVRIN_DEMO_CLIENT_JAR}" tavrin.demo.DemoGame
            -C "${_demo_work}/game-classes" .
    DEPENDS ${_demo_game_sources} "${TAVRIN_DEMO_LIBRARY_JAR}"
    COMMENT "Demo game: client jar"
    VERBATIM)
add_custom_target(tavrin_demo_classes DEPENDS "${TAVRIN_DEMO_CLIENT_JAR}" "${_demo_jni_header}")

# The native library is loaded into the JVM, so it is built without the sanitizers (their
# runtime would have to come first in the process).
add_library(tavrindemo SHARED "${CMAKE_CURRENT_LIST_DIR}/native/tavrindemo.c")
add_dependencies(tavrindemo tavrin_demo_classes)
target_include_directories(tavrindemo PRIVATE "${_demo_work}/jni" "${TAVRIN_JNI_INCLUDE}" "${TAVRIN_JNI_MD_INCLUDE}")
set_target_properties(tavrindemo PROPERTIES
    COMPILE_OPTIONS "-Wall;-Wextra"
    LINK_OPTIONS ""
    LIBRARY_OUTPUT_DIRECTORY "${_demo_work}/natives")

add_custom_command(
    OUTPUT "${TAVRIN_DEMO_NATIVES_JAR}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_demo_libraries}/demo-natives/1.0"
    COMMAND "${Java_JAR_EXECUTABLE}" cf "${TAVRIN_DEMO_NATIVES_JAR}"
            -C "$<TARGET_FILE_DIR:tavrindemo>" "$<TARGET_FILE_NAME:tavrindemo>"
    DEPENDS tavrindemo
    COMMENT "Demo game: natives jar"
    VERBATIM)

# The modern demo: a start-up module given on the module path, a classpath jar with the
# natives of Linux as a classifier, and the client jar of its root version.
set(_demo_boot_src "${CMAKE_CURRENT_LIST_DIR}/src-boot/tavrin.demo.boot")
set(_demo_boot_sources
    "${_demo_boot_src}/module-info.java"
    "${_demo_boot_src}/tavrin/demo/boot/Bootstrap.java")
set(TAVRIN_DEMO_BOOT_JAR "${_demo_libraries}/demo-bootstrap/1.0/demo-bootstrap-1.0.jar"
    CACHE INTERNAL "The modern demo's start-up module")
set(_demo_resources_jar
    "${_demo_libraries}/demo-resources/1.0/demo-resources-1.0-natives-linux.jar")
set(_demo_modern_client "${_demo_versions}/tavrin-modern-base/tavrin-modern-base.jar")
add_custom_command(
    OUTPUT "${TAVRIN_DEMO_BOOT_JAR}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${_demo_work}/boot-classes"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_demo_work}/boot-classes"
    COMMAND "${Java_JAVAC_EXECUTABLE}" ${_demo_javac_flags} -d "${_demo_work}/boot-classes"
            ${_demo_boot_sources}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_demo_libraries}/demo-bootstrap/1.0"
    COMMAND "${Java_JAR_EXECUTABLE}" cf "${TAVRIN_DEMO_BOOT_JAR}" -C "${_demo_work}/boot-classes" .
    DEPENDS ${_demo_boot_sources}
    COMMENT "Demo game: start-up module"
    VERBATIM)
add_custom_command(
    OUTPUT "${_demo_resources_jar}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_demo_libraries}/demo-resources/1.0"
    COMMAND "${Java_JAR_EXECUTABLE}" cf "${_demo_resources_jar}"
            -C "${CMAKE_CURRENT_LIST_DIR}/resources/natives-linux" .
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/resources/natives-linux/tavrin/demo/natives/linux.txt"
    COMMENT "Demo game: natives classifier jar"
    VERBATIM)
add_custom_command(
    OUTPUT "${_demo_modern_client}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_demo_versions}/tavrin-modern-base"
    COMMAND ${CMAKE_COMMAND} -E copy "${TAVRIN_DEMO_CLIENT_JAR}" "${_demo_modern_client}"
    DEPENDS "${TAVRIN_DEMO_CLIENT_JAR}"
    VERBATIM)

# The manifests, copied whenever they change.
set(_demo_manifests)
foreach(_version IN ITEMS tavrin-demo tavrin-demo-base tavrin-modern tavrin-modern-loader
                          tavrin-modern-base)
    set(_manifest "${_demo_versions}/${_version}/${_version}.json")
    add_custom_command(
        OUTPUT "${_manifest}"
        COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_LIST_DIR}/versions/${_version}.json"
                "${_manifest}"
        DEPENDS "${CMAKE_CURRENT_LIST_DIR}/versions/${_version}.json"
        VERBATIM)
    list(APPEND _demo_manifests "${_manifest}")
endforeach()

add_custom_target(tavrin_demo ALL
    DEPENDS "${TAVRIN_DEMO_CLIENT_JAR}" "${TAVRIN_DEMO_LIBRARY_JAR}" "${TAVRIN_DEMO_NATIVES_JAR}"
            "${TAVRIN_DEMO_BOOT_JAR}" "${_demo_resources_jar}" "${_demo_modern_client}"
            ${_demo_manifests}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TAVRIN_DEMO_GAME_DIR}/assets"
    COMMENT "Demo game installed in ${TAVRIN_DEMO_GAME_DIR}")
