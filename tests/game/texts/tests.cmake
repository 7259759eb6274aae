# The game's texts.
target_sources(twinfall_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GameTextsTest.cpp
)
