# The account area: the three kinds of account, offline play's name, the Microsoft player and
# the device-code dialog's model.
list(APPEND _frontend_sources
    ${CMAKE_CURRENT_LIST_DIR}/AccountKind.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccountPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceCodePrompt.cpp)
list(APPEND _frontend_libs tavrin_account tavrin_skin_default)
