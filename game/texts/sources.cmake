# The game's texts in its twelve languages.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GameTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LanguageEntry.cpp
)
