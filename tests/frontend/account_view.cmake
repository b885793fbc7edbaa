# The account area's logic through a fake view.
tavrin_add_test(test_frontend_account
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/AccountPanelTest.cpp
    LIBS tavrin_frontend)
