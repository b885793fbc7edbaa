# Player skin: the head avatar (QtGui pictures) and the skin fetch.
find_package(Qt6 REQUIRED COMPONENTS Gui)

# The default skin of a player without one, where a player's skin is kept and the head drawn
# from its pixels, free of Qt and of the network: the accounts and both front ends use them.
add_library(tavrin_skin_default ${CMAKE_CURRENT_LIST_DIR}/DefaultSkin.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/SkinCache.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/HeadPixels.cpp)
target_include_directories(tavrin_skin_default PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_skin_default PUBLIC tavrin_common)

# The skin's download and refresh, free of Qt: the head is drawn by a hook of the front end.
add_library(tavrin_skin_download ${CMAKE_CURRENT_LIST_DIR}/SkinDownload.cpp)
target_link_libraries(tavrin_skin_download PUBLIC tavrin_common tavrin_http tavrin_settings
                                                  tavrin_account tavrin_skin_default)

add_library(tavrin_skin
    ${CMAKE_CURRENT_LIST_DIR}/HeadAvatar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkinFetch.cpp
)
target_include_directories(tavrin_skin PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_skin PUBLIC tavrin_skin_download Qt6::Gui)
