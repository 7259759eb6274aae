# The online glue and the local provider's leaderboard, in the menu screens' test program.
target_sources(twinfall_menu_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LeaderboardTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnlineTest.cpp
)
