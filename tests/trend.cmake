# The weight and calorie trend: the series and summary, and the window.
nutrevo_core_test(tst_trend)
nutrevo_gui_test(tst_andamento)
