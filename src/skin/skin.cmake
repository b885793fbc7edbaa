# Player skin: the head avatar (QtGui pictures) and the skin fetch.
find_package(Qt6 REQUIRED COMPONENTS Gui)

# The default skin of a player without one, free of Qt: the accounts choose it too.
add_library(tavrin_skin_default ${CMAKE_CURRENT_LIST_DIR}/DefaultSkin.cpp)
target_include_directories(tavrin_skin_default PUBLIC ${CMAKE_SOURCE_DIR}/src)

add_library(tavrin_skin
    ${CMAKE_CURRENT_LIST_DIR}/HeadAvatar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkinFetch.cpp
)
target_include_directories(tavrin_skin PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_skin PUBLIC tavrin_common tavrin_http tavrin_settings tavrin_account tavrin_skin_default Qt6::Gui)
