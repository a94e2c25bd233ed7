# The patients overview: figures, folder scan, summary cache, settings and
# export from fixture diaries; the window.
nutrevo_core_test(tst_patients)
nutrevo_gui_test(tst_pazienti)
