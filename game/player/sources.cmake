# The player: gestures, movement, contacts, lives and death.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PlayerController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerDestroy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerDestroy3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Swipe.cpp
)
