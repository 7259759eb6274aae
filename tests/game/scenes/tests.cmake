# The background behind the game scene, in the menu screens' test program.
target_sources(twinfall_menu_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundTest.cpp
)
