# The game-service, social and authentication interfaces, their local and offline providers, the
# leaderboard's presenter and the store page. The board's provider is built by board.cmake.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AuthenticationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameServiceClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameServiceClientConfiguration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LeaderboardPresenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalAuthenticationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalGameService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OfflineGameService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnlineServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnlineSignIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Social.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StorePage.cpp
)
# The local provider keeps its table in SQLite; the completion handlers of the authentication service
# run on a thread of their own.
target_link_libraries(twinfall_game PRIVATE SQLite::SQLite3 Threads::Threads)
