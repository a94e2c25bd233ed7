# Installs twice into a scratch folder: the first install writes the password
# store, the second keeps a store whose password the user has changed.
function(install_once)
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed:\n${out}")
  endif()
endfunction()

set(store "${PREFIX}/unins000.dll")
file(REMOVE_RECURSE "${PREFIX}")
install_once()
# Read as hex: file(READ) would drop the CRs of the lines.
file(READ "${store}" first HEX)
set(digit "(3[0-9]|4[1-6])") # 0-9, A-F
# "[Accesso]" CR LF "Valore=" pairs of upper-case hex digits CR LF
if(NOT first MATCHES "^5b4163636573736f5d0d0a56616c6f72653d(${digit}${digit})+0d0a$")
  message(FATAL_ERROR "unexpected new store: ${first}")
endif()

file(WRITE "${store}" "[Accesso]\r\nValore=0A1B\r\n")
file(READ "${store}" changed HEX)
install_once()
file(READ "${store}" second HEX)
if(NOT second STREQUAL changed)
  message(FATAL_ERROR "reinstall touched a changed store: ${second}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
