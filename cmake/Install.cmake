# The portable folder: the executable with everything it keeps beside it.
# Installing never deletes or overwrites a user's file there.
install(TARGETS nutrevo RUNTIME DESTINATION .)
# The user manual, built from its HTML source.
install(FILES ${NUTREVO_MANUAL_PDF} DESTINATION .)
