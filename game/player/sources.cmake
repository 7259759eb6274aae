# The player: gestures, movement, contacts, lives and death; the pause menu, the continue overlay and
# the first run's hint.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PlayerController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerDestroy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerDestroy3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Swipe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../screens/AdLifeMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../screens/FirstRunHint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../screens/LevelBanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../screens/PauseMenu.cpp
)
