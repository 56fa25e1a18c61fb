# Checks that a stored reference file is what its script computes
# (SCRIPT --check DATA), once per change: the hashes of the script, the data
# and the interpreter of the last passing check are kept in STAMP, and a run
# that finds them unchanged passes without computing again. The scripts take
# mpmath or scipy minutes; the data they check change only with them.
#   cmake -DPYTHON=... -DSCRIPT=... -DDATA=... -DSTAMP=... -P CheckReference.cmake
foreach(variable PYTHON SCRIPT DATA STAMP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CheckReference.cmake: ${variable} not given")
  endif()
endforeach()
file(SHA256 ${SCRIPT} script_hash)
file(SHA256 ${DATA} data_hash)
file(SHA256 ${PYTHON} python_hash)
set(hashes "${script_hash} ${data_hash} ${python_hash}")
if(EXISTS ${STAMP})
  file(READ ${STAMP} kept)
  if(kept STREQUAL hashes)
    message(STATUS "${DATA}: checked against ${SCRIPT} before, neither has changed")
    return()
  endif()
endif()
execute_process(COMMAND ${PYTHON} ${SCRIPT} --check ${DATA} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${STAMP})
  message(FATAL_ERROR "${DATA} is not what ${SCRIPT} computes")
endif()
file(WRITE ${STAMP} "${hashes}")
