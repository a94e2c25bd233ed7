# Workspace fields, subject data, calculations, calendar and body mass index.
nutrevo_core_test(tst_numbers)
nutrevo_core_test(tst_calcoli)
nutrevo_core_test(tst_datipersonali)
nutrevo_gui_test(tst_campi)
nutrevo_gui_test(tst_workspace)
nutrevo_gui_test(tst_calendario)
nutrevo_gui_test(tst_imc)
