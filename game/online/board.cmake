# The online board's side of the game (desktop builds): what the game and the board agree on,
# and the provider that talks to a board over HTTP through libcurl.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TWINFALL_SODIUM REQUIRED IMPORTED_TARGET libsodium)

add_library(twinfall_board_protocol STATIC ${CMAKE_CURRENT_LIST_DIR}/BoardProtocol.cpp)
target_include_directories(twinfall_board_protocol PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(twinfall_board_protocol PUBLIC twinfall_options PRIVATE PkgConfig::TWINFALL_SODIUM)
