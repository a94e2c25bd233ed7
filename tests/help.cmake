# Help topics, the help window and its commands, the PDF manual.
nutrevo_core_test(tst_helptopics)
nutrevo_gui_test(tst_guida)

# Links the windows for the command table the manual is made from.
nutrevo_gui_test(tst_manual)
add_dependencies(tst_manual manual)
target_compile_definitions(tst_manual PRIVATE
  NUTREVO_MANUAL_PDF="${NUTREVO_MANUAL_PDF}" NUTREVO_MANUAL_HTML="${NUTREVO_MANUAL_HTML}")
