# Runs a program and checks what it answers: status 0, nothing on its error
# output, and on its standard output exactly EXPECTED followed by one line
# end (or, with MATCH, a text that holds the regular expression MATCH).
#   cmake -DPROGRAM=<path> -DARGS=<a;b> [-DEXPECTED=<text> | -DMATCH=<regex>] -P CheckProgramOutput.cmake
execute_process(COMMAND "${PROGRAM}" ${ARGS}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(problems "")
if(NOT status STREQUAL "0")
    string(APPEND problems "ended with status ${status} (0 expected)\n")
endif()
if(NOT err STREQUAL "")
    string(APPEND problems "wrote on its error output: [${err}]\n")
endif()
if(DEFINED EXPECTED AND NOT out STREQUAL "${EXPECTED}\n")
    string(APPEND problems "wrote [${out}] on its standard output, [${EXPECTED}\\n] expected\n")
endif()
if(DEFINED MATCH AND NOT out MATCHES "${MATCH}")
    string(APPEND problems "wrote [${out}] on its standard output, nothing that matches [${MATCH}]\n")
endif()
if(NOT problems STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ${ARGS}:\n${problems}")
endif()
