# A text literal with a character outside code page 437 must not compile, and the compiler must
# say why; the same file with a text that fits must compile. usage:
# cmake -DCXX=compiler -DSOURCE_DIR=dir -DFILE=source -P cp437_literal_reject.cmake
set(compile "${CXX}" -std=c++20 -fsyntax-only "-I${SOURCE_DIR}" "${FILE}")
execute_process(COMMAND ${compile} RESULT_VARIABLE fits_rc ERROR_VARIABLE fits_err)
if(NOT fits_rc EQUAL 0)
    message(FATAL_ERROR "a text that fits code page 437 did not compile:\n${fits_err}")
endif()
execute_process(COMMAND ${compile} -DORX_TEXT_OUTSIDE_CP437 RESULT_VARIABLE bad_rc ERROR_VARIABLE bad_err)
if(bad_rc EQUAL 0)
    message(FATAL_ERROR "\"5 €\"_cp437 compiled: a character outside code page 437 went unnoticed")
endif()
if(NOT bad_err MATCHES "CharacterNotInCodePage437")
    message(FATAL_ERROR "the compiler refused the text, but not for its character:\n${bad_err}")
endif()
message(STATUS "a character outside code page 437 stops the compilation")
