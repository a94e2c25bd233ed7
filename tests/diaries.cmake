# Creating and deleting diaries.
nutrevo_gui_test(tst_creaarchivio)
# Diaries of a read-only program folder copied into the data folder.
nutrevo_core_test(tst_diaryimport)
# Merging another diary, a conflict copy or a spreadsheet into a diary.
nutrevo_core_test(tst_merge)
nutrevo_core_test(tst_sheetimport)
nutrevo_core_test(tst_conflictcopies)
nutrevo_gui_test(tst_unisci)
# Two real Syncthing instances on loopback: their conflict copy merged.
nutrevo_core_test(tst_syncthing)
set_tests_properties(tst_syncthing PROPERTIES TIMEOUT 300)
