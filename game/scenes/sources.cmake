# What an editor would have made: one builder per scene, the menus' layout and background, and the
# screens' shared style.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Background.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InfoScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Scenes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsUIScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShopScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartGameUIScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Style.cpp
)
