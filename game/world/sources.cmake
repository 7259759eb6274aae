# The field: the blocks' movers and spins, their destruction at the boundary, the last block's
# watcher, and the scrolling background with its triggers.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AnimationAutoDestroy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoundaryDestroy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EndBgTrigger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LastLevelBlockWatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mover3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Oscillator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rotation3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Scroll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpawnBgTrigger.cpp
)
