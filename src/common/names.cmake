# The check that a name from outside stays inside its folder.
target_sources(tavrin_common PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ContainedName.cpp)
