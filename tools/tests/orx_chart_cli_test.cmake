# Runs orx-chart as a user would: one chart, a batch and bad arguments.
if(NOT ORX_CHART)
    message(FATAL_ERROR "ORX_CHART not set")
endif()

function(expect_run)
    cmake_parse_arguments(R "" "EXIT;STDOUT;STDERR;INPUT" "ARGS" ${ARGN})
    if(R_INPUT)
        file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/orx_chart_input.txt" "${R_INPUT}")
        set(input INPUT_FILE "${CMAKE_CURRENT_BINARY_DIR}/orx_chart_input.txt")
    endif()
    execute_process(COMMAND "${ORX_CHART}" ${R_ARGS} ${input}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc STREQUAL R_EXIT)
        message(FATAL_ERROR "orx-chart ${R_ARGS}: exit ${rc}, expected ${R_EXIT}\n${out}\n${err}")
    endif()
    if(R_STDOUT AND NOT out MATCHES "${R_STDOUT}")
        message(FATAL_ERROR "orx-chart ${R_ARGS}: output does not match ${R_STDOUT}:\n${out}")
    endif()
    if(R_STDERR AND NOT err MATCHES "${R_STDERR}")
        message(FATAL_ERROR "orx-chart ${R_ARGS}: error does not match ${R_STDERR}:\n${err}")
    endif()
    if(R_EXIT STREQUAL "2" AND NOT out STREQUAL "" AND NOT R_INPUT)
        message(FATAL_ERROR "orx-chart ${R_ARGS}: printed output although it failed:\n${out}")
    endif()
    set(last_out "${out}" PARENT_SCOPE)
endfunction()

# 2000 January 1, 12 h UT at 50 N, 10 E: Sun 280.37 (10:22 Steinbock), Saturn retrograde at 40.17 (10:10 Stier),
# Ascendant 42.19 (12:11 Stier), Medium Coeli 288.89 (18:54 Steinbock).
expect_run(EXIT 0 ARGS --jd 2451545 --lat 50 --lon 10
    STDOUT "Sonne +10:22  Steinbock\n.*Saturn +10:10R Stier\n.*Ascendent +12:11  Stier\n.*Medium-Coeli +18:54  Steinbock")
# The same moment typed as local time in the zone MEZ.
expect_run(EXIT 0 ARGS --date 2000-01-01 --time 13:00 --zone mez --lat 50:00 --lon 10 --json
    STDOUT "\"jd\": 2451545.000000.*\"name\": \"Saturn\", \"longitude\": 40.16[0-9]*, \"sign\": \"Stier\"")
expect_run(EXIT 0 ARGS --jd 2451545 --lat 50 --lon 10 --houses K STDOUT "GOH.")
expect_run(EXIT 0 ARGS --help STDOUT "--batch")

expect_run(EXIT 2 ARGS --jd 2451545 --lat 95 --lon 10 STDERR "Breite")
expect_run(EXIT 2 ARGS --jd abc --lat 50 --lon 10 STDERR "keine Zahl")
expect_run(EXIT 2 ARGS --jd 2451545 --lat 50 STDERR "--lon")
expect_run(EXIT 2 ARGS --jd 2451545 --lat 50 --lon 10 --houses X STDERR "P oder K")
expect_run(EXIT 2 ARGS --date 2001-02-29 --time 12:00 --zone GMT --lat 50 --lon 10 STDERR "gibt es nicht")
expect_run(EXIT 2 ARGS --date 2001-02-28 --time 12:00 --zone XYZ --lat 50 --lon 10 STDERR "Zeitzone")
expect_run(EXIT 2 ARGS --frobnicate STDERR "unbekannt")

# A batch keeps its good lines and stops at the first bad one.
expect_run(EXIT 0 INPUT "2451545 50 10 P\n2451545 50 10 k\n"
    ARGS --batch STDOUT "^2451545 50 10 P 280\\.36[0-9]+ .* R .*\n2451545 50 10 k 280\\.36")
expect_run(EXIT 2 INPUT "2451545 50 10 P\n2451545 50 10 Q\n2451545 50 10 P\n"
    ARGS --batch STDOUT "^2451545 50 10 P [^\n]*\n$" STDERR "Zeile 2")
