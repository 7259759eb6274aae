# The screens: the main menu, settings, shop and information screens, the leaderboard overlay, and
# over a run the pause menu, the continue overlay, the level banner, the first run's hint and the
# replay controls.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AdLifeMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirstRunHint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InfoGameController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LeaderboardOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelBanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PauseMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShopGameController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartGameController.cpp
)
