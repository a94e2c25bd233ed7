# Installation settings, one place for the program and the install step.
set(NUTREVO_INITIAL_PASSWORD "nutrevo" CACHE STRING "Password written into a new password store")
set(NUTREVO_CRYPT_KEY "48213" CACHE STRING "Password cipher: initial register (0..65535)")
set(NUTREVO_CRYPT_C1 "52845" CACHE STRING "Password cipher: first multiplier constant (0..65535)")
set(NUTREVO_CRYPT_C2 "22719" CACHE STRING "Password cipher: second additive constant (0..65535)")
set(NUTREVO_MAKER_MAIL "info@nutrevo.example" CACHE STRING "Maker's mail address")
set(NUTREVO_MAKER_WEB "https://www.nutrevo.example" CACHE STRING "Maker's web address")
# The cipher works on a 16-bit register: each constant must fit in 16 bits.
foreach(var NUTREVO_CRYPT_KEY NUTREVO_CRYPT_C1 NUTREVO_CRYPT_C2)
  if(NOT "${${var}}" MATCHES "^[0-9]+$" OR "${${var}}" GREATER 65535)
    message(FATAL_ERROR "${var} must be a whole number from 0 to 65535, not '${${var}}'")
  endif()
endforeach()
# An even multiplier drops the register's top bit at every step: a weaker keystream.
math(EXPR _nutrevo_c1_odd "${NUTREVO_CRYPT_C1} % 2")
if(NOT _nutrevo_c1_odd)
  message(WARNING "NUTREVO_CRYPT_C1 is even: the password cipher will be weaker")
endif()
# The install step checks the rest (at most 255 characters, none above U+00FF).
string(STRIP "${NUTREVO_INITIAL_PASSWORD}" _nutrevo_pw)
if("${_nutrevo_pw}" STREQUAL "" OR "${_nutrevo_pw}" MATCHES [[\)nutrevo"]])
  message(FATAL_ERROR "NUTREVO_INITIAL_PASSWORD must not be empty nor hold )nutrevo\"")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/Settings.h.in ${PROJECT_BINARY_DIR}/generated/Settings.h @ONLY)
