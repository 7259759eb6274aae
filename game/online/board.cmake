# The online board's side of the game: what the game and the board agree on, and the provider that
# talks to a board over HTTP, through libcurl on the desktop and through the page's fetch and
# WebCrypto in the browser.
if(EMSCRIPTEN)
  add_library(twinfall_board_protocol STATIC ${CMAKE_CURRENT_LIST_DIR}/BoardProtocol.cpp)
  target_include_directories(twinfall_board_protocol PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(twinfall_board_protocol PUBLIC twinfall_options)
  add_library(twinfall_board_client STATIC
    ${CMAKE_CURRENT_LIST_DIR}/BoardBrowser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoardGameService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoardGameServicePage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoardRunFeed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoardRunWatch.cpp
  )
  target_compile_definitions(twinfall_board_client PRIVATE TWINFALL_VERSION="${PROJECT_VERSION}")
  target_link_libraries(twinfall_board_client
    PUBLIC twinfall_game twinfall_board_protocol
    PRIVATE twinfall_sdl SQLite::SQLite3 nlohmann_json::nlohmann_json)
  return()
endif()

# libcurl and libsodium are opened when a board is first used (BoardLibraries.h): only their headers
# are needed here, and the programs carry no link to them (packaging/ names their packages).
find_package(PkgConfig REQUIRED)
pkg_check_modules(TWINFALL_SODIUM REQUIRED libsodium)
pkg_check_modules(TWINFALL_CURL REQUIRED libcurl)

add_library(twinfall_board_libraries STATIC ${CMAKE_CURRENT_LIST_DIR}/BoardLibraries.cpp)
target_include_directories(twinfall_board_libraries
  PUBLIC ${CMAKE_CURRENT_LIST_DIR}/.. ${TWINFALL_CURL_INCLUDE_DIRS}
  PRIVATE ${TWINFALL_SODIUM_INCLUDE_DIRS})
target_link_libraries(twinfall_board_libraries PUBLIC twinfall_options ${CMAKE_DL_LIBS})

add_library(twinfall_board_protocol STATIC ${CMAKE_CURRENT_LIST_DIR}/BoardProtocol.cpp)
target_include_directories(twinfall_board_protocol PUBLIC ${CMAKE_CURRENT_LIST_DIR}/.. PRIVATE ${TWINFALL_SODIUM_INCLUDE_DIRS})
target_link_libraries(twinfall_board_protocol PUBLIC twinfall_options PRIVATE twinfall_board_libraries)

add_library(twinfall_board_client STATIC
  ${CMAKE_CURRENT_LIST_DIR}/BoardGameService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardHttp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardRunFeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardRunWatch.cpp
)
target_compile_definitions(twinfall_board_client PRIVATE TWINFALL_VERSION="${PROJECT_VERSION}")
target_link_libraries(twinfall_board_client
  PUBLIC twinfall_game twinfall_board_protocol twinfall_board_libraries
  PRIVATE SQLite::SQLite3 nlohmann_json::nlohmann_json Threads::Threads)
