# The weight and calorie trend: the series and summary, and the window.
nutrevo_core_test(tst_trend)
