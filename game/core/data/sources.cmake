# The built-in level catalogues.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GameObjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameObjectsAdditionally.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameObjectsFirst.cpp
)
