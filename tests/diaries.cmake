# Creating and deleting diaries.
nutrevo_gui_test(tst_creaarchivio)
# Diaries of a read-only program folder copied into the data folder.
nutrevo_core_test(tst_diaryimport)
