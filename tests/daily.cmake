# Daily use: deleting a card, dates already in the diary.
nutrevo_core_test(tst_cardremoval)
