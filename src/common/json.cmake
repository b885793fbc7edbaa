# The path-addressed JSON document over RapidJSON (header-only).
target_sources(tavrin_common PRIVATE ${CMAKE_CURRENT_LIST_DIR}/JsonDocument.cpp)
