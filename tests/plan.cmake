# The diet plan beside a diary: its rules and file, the energy proposal, the
# judgement of a card, and the window.
nutrevo_core_test(tst_plan)
nutrevo_gui_test(tst_piano)
