# The emulated PC's fonts, generated at build time from the console-data package's PSF
# fonts: the 8 x 16 text-screen font and the 8 x 8 graphics text font.
set(ORX_FONT_8X16 "/usr/share/consolefonts/default8x16.psf.gz" CACHE FILEPATH "PSF font of the text screen (8 x 16, with a Unicode table)")
set(ORX_FONT_8X8 "/usr/share/consolefonts/cp865-8x8.psf.gz" CACHE FILEPATH "PSF font of graphics text (8 x 8, code page 865 layout)")
foreach(font IN ITEMS "${ORX_FONT_8X16}" "${ORX_FONT_8X8}")
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "Font ${font} is missing: install the Debian package console-data (scripts/deps.sh does).")
    endif()
endforeach()

find_package(ZLIB REQUIRED)
# The tool takes the code page 437 table from its source file rather than linking orx_util,
# which itself links the platform library the tool's output belongs to.
add_executable(orx_make_fonts "${CMAKE_CURRENT_LIST_DIR}/tools/make_fonts.cpp" "${PROJECT_SOURCE_DIR}/util/cp437.cpp")
target_include_directories(orx_make_fonts PRIVATE "${PROJECT_SOURCE_DIR}")
target_link_libraries(orx_make_fonts PRIVATE ZLIB::ZLIB)

set(ORX_FONTS_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/fonts_generated.cpp")
add_custom_command(
    OUTPUT "${ORX_FONTS_SOURCE}"
    COMMAND orx_make_fonts "${ORX_FONT_8X16}" "${ORX_FONT_8X8}" "${ORX_FONTS_SOURCE}"
    DEPENDS orx_make_fonts "${ORX_FONT_8X16}" "${ORX_FONT_8X8}"
    COMMENT "Generating the PC fonts from the console fonts"
    VERBATIM)
target_sources(orx_platform PRIVATE "${ORX_FONTS_SOURCE}")

# The tool's own errors: a missing font and a font of the wrong size stop the build with a message.
add_test(NAME orx_make_fonts_missing_font
    COMMAND orx_make_fonts "${CMAKE_CURRENT_BINARY_DIR}/no-such-font.psf.gz" "${ORX_FONT_8X8}" "${CMAKE_CURRENT_BINARY_DIR}/unused_fonts.cpp")
add_test(NAME orx_make_fonts_wrong_size
    COMMAND orx_make_fonts "${ORX_FONT_8X8}" "${ORX_FONT_8X8}" "${CMAKE_CURRENT_BINARY_DIR}/unused_fonts.cpp")
set_tests_properties(orx_make_fonts_missing_font PROPERTIES PASS_REGULAR_EXPRESSION "cannot open font .*console-data")
set_tests_properties(orx_make_fonts_wrong_size PROPERTIES PASS_REGULAR_EXPRESSION "expected an 8 x 16 font")
