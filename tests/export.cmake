# The spreadsheet export: the writer on real files, and the export window.
nutrevo_core_test(tst_spreadsheet)
nutrevo_gui_test(tst_expdiario)
