# Daily use: deleting a card, dates already in the diary.
nutrevo_core_test(tst_cardremoval)
nutrevo_gui_test(tst_dailyuse)
nutrevo_gui_test(tst_look)
