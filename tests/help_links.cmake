# Links to the maker and the gateway to the desktop's default applications.
nutrevo_gui_test(tst_helplinks)
