# The field's components and how the blocks are drawn moving.
target_sources(twinfall_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WorldTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawnMotionTest.cpp
)
