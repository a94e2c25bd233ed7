# Workspace fields, subject data, calculations, calendar and body mass index.
nutrevo_core_test(tst_numbers)
nutrevo_core_test(tst_calcoli)
nutrevo_core_test(tst_datipersonali)
# The diary session: navigation, saving and deleting without a window.
nutrevo_core_test(tst_diarysession)
nutrevo_gui_test(tst_campi)
nutrevo_gui_test(tst_workspace)
nutrevo_gui_test(tst_calendario)
nutrevo_gui_test(tst_imc)
# The program by the keyboard alone: command and meal keys, focus, Enter on buttons.
nutrevo_gui_test(tst_keyboard)
# Meals copied from another card ("Copia da...", "Ripeti ieri").
nutrevo_gui_test(tst_copiapasti)
