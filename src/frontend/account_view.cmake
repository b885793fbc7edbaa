# The account area: the three kinds of account, offline play's name, the Microsoft player and
# the device-code dialog's model.
list(APPEND _frontend_sources
    ${CMAKE_CURRENT_LIST_DIR}/AccountKind.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccountPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceCodePrompt.cpp)
list(APPEND _frontend_libs tavrin_account)
# The default skin a UUID selects (no pictures): its library lives with the skin, which is
# built with the windows only.
if(TAVRIN_BUILD_GUI)
    list(APPEND _frontend_libs tavrin_skin_default)
else()
    list(APPEND _frontend_sources ${CMAKE_SOURCE_DIR}/src/skin/DefaultSkin.cpp
                                  ${CMAKE_SOURCE_DIR}/src/skin/SkinCache.cpp)
endif()
