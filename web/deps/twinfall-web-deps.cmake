# The game's dependencies built for the browser by web/deps.sh, as IMPORTED static targets with the
# names the desktop build gets from find_package(). include() this file (it lives in
# <prefix>/lib/cmake) under the emscripten toolchain instead of calling find_package() for them.
# The prefix is found from this file's own place, so the folder can be moved.
get_filename_component(_twinfall_web_deps_prefix "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(TWINFALL_WEB_DEPS_PREFIX "${_twinfall_web_deps_prefix}" CACHE INTERNAL "Prefix of the web dependencies")

macro(_twinfall_web_static name archive)
  if(NOT TARGET ${name})
    add_library(${name} STATIC IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES
      IMPORTED_LOCATION "${_twinfall_web_deps_prefix}/lib/${archive}"
      IMPORTED_LINK_INTERFACE_LANGUAGES "C;CXX"
      INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
  endif()
endmacro()

set(_p "${_twinfall_web_deps_prefix}/include")

_twinfall_web_static(SDL2::SDL2 libSDL2.a "${_p};${_p}/SDL2")
# SDL's web audio calls JS library functions that nothing else pulls in; their names start with '$',
# which does not survive the quoting of a command line, so they are passed in a file.
set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_OPTIONS
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_twinfall_web_deps_prefix}/lib/sdl2-library-funcs.json")
_twinfall_web_static(twinfall_web::freetype libfreetype.a "${_p}/freetype2")
_twinfall_web_static(twinfall_web::harfbuzz libharfbuzz.a "${_p}/harfbuzz")
set_target_properties(twinfall_web::harfbuzz PROPERTIES INTERFACE_LINK_LIBRARIES twinfall_web::freetype)
_twinfall_web_static(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${_p}/SDL2")
set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES
  INTERFACE_LINK_LIBRARIES "SDL2::SDL2;twinfall_web::harfbuzz;twinfall_web::freetype")
_twinfall_web_static(SDL2_mixer::SDL2_mixer libSDL2_mixer.a "${_p}/SDL2")
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2)
_twinfall_web_static(SDL2_image::SDL2_image libSDL2_image.a "${_p}/SDL2")
set_target_properties(SDL2_image::SDL2_image PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2)

_twinfall_web_static(box2d::box2d libbox2d.a "${_p}")
_twinfall_web_static(fmt::fmt libfmt.a "${_p}")
_twinfall_web_static(spdlog::spdlog libspdlog.a "${_p}")
set_target_properties(spdlog::spdlog PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS "SPDLOG_COMPILED_LIB;SPDLOG_FMT_EXTERNAL"
  INTERFACE_LINK_LIBRARIES fmt::fmt)
_twinfall_web_static(SQLite::SQLite3 libsqlite3.a "${_p}")

if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_p}")
endif()

unset(_p)
