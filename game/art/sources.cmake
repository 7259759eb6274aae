# The game's art and sound, made in code: textures, synthesised clips and the components that
# animate how things look.
target_sources(twinfall_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BurstEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImpactFeedback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowWhileActive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundOnStart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwapSlide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundSynth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextureCycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TexturePainter.cpp
)
