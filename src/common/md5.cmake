# The MD5 digest, for the remembered password's check tag.
target_sources(tavrin_common PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Md5.cpp)

# The SHA-1 digest, which names and checks the game's files.
target_sources(tavrin_common PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Sha1.cpp)
# Its block compression with the x86 SHA instructions, chosen at run time where they exist.
target_sources(tavrin_common PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Sha1ShaExtensions.cpp)
