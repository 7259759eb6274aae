# Drawing benchmarks: the Demo scene through the software renderer, as screenshots draw it.
add_executable(twinfall_render_bench ${CMAKE_CURRENT_LIST_DIR}/RenderBench.cpp)
target_link_libraries(twinfall_render_bench PRIVATE twinfall_app twinfall_sdl SDL2::SDL2 benchmark::benchmark)
