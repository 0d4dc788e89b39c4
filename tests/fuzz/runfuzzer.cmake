# Runs one libFuzzer program for a short, bounded time: 5 s, 2 GB (the
# sanitizers keep freed memory aside for a while), 5 s per
# input, inputs of at most 256 kB.
file(MAKE_DIRECTORY ${CORPUS})
execute_process(COMMAND ${FUZZER} -max_total_time=5 -rss_limit_mb=2048 -timeout=5 -max_len=262144
                        -print_final_stats=1 ${CORPUS} ${SEEDS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed: ${result}")
endif()
