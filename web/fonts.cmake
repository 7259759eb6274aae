# The browser build's cut-down fonts, made by the native build (they need the game's texts and
# fontTools): build/<preset>/web-fonts/TwinfallCJK-Regular.ttc and TwinfallLatin-Regular.ttf.
# scripts/web.sh takes them from a native build; a test checks that they hold every text.
find_program(TWINFALL_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_file(TWINFALL_NOTO_CJK NotoSansCJK-Regular.ttc PATHS /usr/share/fonts/opentype/noto
          /usr/share/fonts/noto-cjk /usr/share/fonts/google-noto-cjk NO_DEFAULT_PATH)
find_file(TWINFALL_DEJAVU_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF
          /usr/share/fonts/dejavu NO_DEFAULT_PATH)
if(TWINFALL_SYSTEM_PYTHON AND TWINFALL_NOTO_CJK AND TWINFALL_DEJAVU_SANS)
  execute_process(COMMAND ${TWINFALL_SYSTEM_PYTHON} -c "import fontTools.subset"
                  RESULT_VARIABLE _twinfall_no_fonttools OUTPUT_QUIET ERROR_QUIET)
endif()
if(TWINFALL_SYSTEM_PYTHON AND TWINFALL_NOTO_CJK AND TWINFALL_DEJAVU_SANS AND _twinfall_no_fonttools EQUAL 0)
  set(TWINFALL_WEB_FONTS_DIR ${CMAKE_BINARY_DIR}/web-fonts)
  set(_chars ${CMAKE_BINARY_DIR}/web-fonts-chars)
  add_custom_command(
    OUTPUT ${TWINFALL_WEB_FONTS_DIR}/TwinfallCJK-Regular.ttc ${TWINFALL_WEB_FONTS_DIR}/TwinfallLatin-Regular.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_chars}
    COMMAND twinfall_font_chars ${_chars}
    COMMAND ${TWINFALL_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/make-fonts.py ${_chars} ${TWINFALL_NOTO_CJK}
            ${TWINFALL_DEJAVU_SANS} ${TWINFALL_WEB_FONTS_DIR}
    DEPENDS twinfall_font_chars ${CMAKE_CURRENT_LIST_DIR}/make-fonts.py
    COMMENT "Cutting the fonts down to the game's texts"
    VERBATIM)
  add_custom_target(twinfall_web_fonts ALL
    DEPENDS ${TWINFALL_WEB_FONTS_DIR}/TwinfallCJK-Regular.ttc ${TWINFALL_WEB_FONTS_DIR}/TwinfallLatin-Regular.ttf)
else()
  message(STATUS "No cut-down fonts for the browser build: they need /usr/bin/python3 with fontTools "
                 "(Debian: python3-fonttools), fonts-noto-cjk and fonts-dejavu-core")
endif()
