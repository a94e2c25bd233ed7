# Creating and deleting diaries.
nutrevo_gui_test(tst_creaarchivio)
