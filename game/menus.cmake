# The menus, the background and the online glue with its local and offline providers.

set(TWINFALL_SCORE_KEY "TWINFALL-BEST-0001" CACHE STRING
    "Id of the best-score leaderboard (the game service's 18-character id)")
set(TWINFALL_APPLICATION_ID "app.twinfall.game" CACHE STRING
    "Id of the application in the platform store")
set(TWINFALL_STORE_WEB_HOST "store.twinfall.invalid" CACHE STRING
    "Host of the platform store's web pages")
string(LENGTH "${TWINFALL_SCORE_KEY}" _twinfall_score_key_length)
if(NOT _twinfall_score_key_length EQUAL 18)
  message(FATAL_ERROR "TWINFALL_SCORE_KEY must be 18 characters long, not '${TWINFALL_SCORE_KEY}'")
endif()

target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/online/AuthenticationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/online/GameServiceClientConfiguration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/online/LeaderboardPresenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/online/LocalAuthenticationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/online/LocalGameService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/online/OnlineServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/online/OnlineSignIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/online/StorePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/Background.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/InfoScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/MenuLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/SettingsUIScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/ShopScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenes/StartGameUIScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/InfoGameController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/LeaderboardOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/SettingsController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/ShopGameController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens/StartGameController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/BackgroundController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/EndBgTrigger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/SpawnBgTrigger.cpp
)
target_compile_definitions(twinfall_game PRIVATE
  TWINFALL_SCORE_KEY="${TWINFALL_SCORE_KEY}"
  TWINFALL_APPLICATION_ID="${TWINFALL_APPLICATION_ID}"
  TWINFALL_STORE_WEB_HOST="${TWINFALL_STORE_WEB_HOST}")
# The local provider keeps its table in SQLite; the completion handlers of the authentication service
# run on a thread of their own.
target_link_libraries(twinfall_game PRIVATE SQLite::SQLite3 Threads::Threads)
