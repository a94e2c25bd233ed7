# Installation settings, one place for the program and the install step.
set(NUTREVO_INITIAL_PASSWORD "nutrevo" CACHE STRING "Password written into a new password store")
set(NUTREVO_CRYPT_KEY "48213" CACHE STRING "Password cipher: initial register (0..65535)")
set(NUTREVO_CRYPT_C1 "52845" CACHE STRING "Password cipher: first multiplier constant (0..65535)")
set(NUTREVO_CRYPT_C2 "22719" CACHE STRING "Password cipher: second additive constant (0..65535)")
set(NUTREVO_MAKER_MAIL "info@nutrevo.example" CACHE STRING "Maker's mail address")
set(NUTREVO_MAKER_WEB "https://www.nutrevo.example" CACHE STRING "Maker's web address")
configure_file(${PROJECT_SOURCE_DIR}/cmake/Settings.h.in ${PROJECT_BINARY_DIR}/generated/Settings.h @ONLY)
