# The block record.
target_sources(GameCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BaseBlock.cpp
)
