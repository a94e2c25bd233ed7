# Daily use: deleting a card, dates already in the diary.
nutrevo_core_test(tst_cardremoval)
nutrevo_gui_test(tst_dailyuse)
nutrevo_gui_test(tst_look)
# The exported spreadsheet read back by LibreOffice; skipped where it is missing.
nutrevo_core_test(tst_spreadsheet_calc)
