# The emulated PC's fonts, generated at build time from the console-data package's PSF
# fonts: the 8 x 16 text-screen font and the 8 x 8 graphics text font.
set(ORX_FONT_8X16 "/usr/share/consolefonts/default8x16.psf.gz" CACHE FILEPATH "PSF font of the text screen (8 x 16, with a Unicode table)")
set(ORX_FONT_8X8 "/usr/share/consolefonts/cp865-8x8.psf.gz" CACHE FILEPATH "PSF font of graphics text (8 x 8, code page 865 layout)")
foreach(font IN ITEMS "${ORX_FONT_8X16}" "${ORX_FONT_8X8}")
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "Font ${font} is missing: install the Debian package console-data (scripts/deps.sh does).")
    endif()
endforeach()

# The tool that makes them is built in tools/ (it takes the code page 437 table from util).
set(ORX_FONTS_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/fonts_generated.cpp")
add_custom_command(
    OUTPUT "${ORX_FONTS_SOURCE}"
    COMMAND orx_make_fonts "${ORX_FONT_8X16}" "${ORX_FONT_8X8}" "${ORX_FONTS_SOURCE}"
    DEPENDS orx_make_fonts "${ORX_FONT_8X16}" "${ORX_FONT_8X8}"
    COMMENT "Generating the PC fonts from the console fonts"
    VERBATIM)
target_sources(orx_platform PRIVATE "${ORX_FONTS_SOURCE}")
