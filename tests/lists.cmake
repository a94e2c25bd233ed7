# Summary list, search, diary print and card print, and the report layer.
nutrevo_core_test(tst_summary)
nutrevo_gui_test(tst_report)
nutrevo_gui_test(tst_lists)
