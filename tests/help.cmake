# Help topics, the help window and its commands, the PDF manual.
nutrevo_core_test(tst_helptopics)
nutrevo_gui_test(tst_guida)
