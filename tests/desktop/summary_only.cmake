# ombrel_expect_summary_only(<stdout> <run>): a run without --verbose prints its
# closing summary line on stdout and nothing else.
function(ombrel_expect_summary_only out run)
  if(NOT out MATCHES "^ombrel: [0-9.]+ s of game time in [0-9.]+ s \\([0-9]+ x real time\\), [0-9]+ of [0-9]+ frames drawn\n$")
    message(FATAL_ERROR "${run} printed more than its summary line:\n${out}")
  endif()
endfunction()
