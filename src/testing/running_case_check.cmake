# Runs the fixture PROGRAM whole, dying inside a case each way it knows, and
# checks that its output names the case it died in. An overflow counts only
# where AddressSanitizer reports it (SANITIZED).
set(_ways abort exit)
if(SANITIZED)
  list(APPEND _ways overflow)
endif()
foreach(_way ${_ways})
  set(ENV{KAVLEN_DIE_AS} ${_way})
  execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE _result OUTPUT_VARIABLE _out
                  ERROR_VARIABLE _err)
  if(_result EQUAL 0)
    message(FATAL_ERROR "${_way}: the fixture passed\n${_out}${_err}")
  endif()
  string(FIND "${_err}" "[  DIED    ] RunningCase.DiesInside" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "${_way}: the case it died in is not named\n${_out}${_err}")
  endif()
  string(FIND "${_err}" "RunningCase.PassesFirst" _at)
  if(NOT _at LESS 0)
    message(FATAL_ERROR "${_way}: a case that passed is named as died\n${_err}")
  endif()
endforeach()
