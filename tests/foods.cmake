# The food table: its search, arithmetic and files, the converter, the window.
nutrevo_core_test(tst_foods)
# Searches on the installed table with its Italian names, too.
add_dependencies(tst_foods foodtable)
target_compile_definitions(tst_foods PRIVATE NUTREVO_FOOD_TABLE="${NUTREVO_FOOD_TABLE}"
  NUTREVO_MEASURE_NAMES="${PROJECT_SOURCE_DIR}/resources/foods/misure_italiane.txt")

# The converter runs on a small archive built from tests/data/foods.
file(GLOB NUTREVO_FOOD_FIXTURE CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/foods/usda_sr24/*)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/foods_fixture.jar
  COMMAND ${CMAKE_COMMAND} -E tar cf ${CMAKE_CURRENT_BINARY_DIR}/foods_fixture.jar --format=zip usda_sr24
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/data/foods
  DEPENDS ${NUTREVO_FOOD_FIXTURE}
  VERBATIM)
add_custom_target(foods_fixture DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/foods_fixture.jar)
nutrevo_core_test(tst_mkfoods)
add_dependencies(tst_mkfoods mkfoods foods_fixture)
target_compile_definitions(tst_mkfoods PRIVATE NUTREVO_MKFOODS="$<TARGET_FILE:mkfoods>"
  NUTREVO_FOODS_FIXTURE="${CMAKE_CURRENT_BINARY_DIR}/foods_fixture.jar")
nutrevo_gui_test(tst_alimenti)
# The four nutrients of the meal's lines are checked against the built table.
add_dependencies(tst_alimenti foodtable)
target_compile_definitions(tst_alimenti PRIVATE NUTREVO_FOOD_TABLE="${NUTREVO_FOOD_TABLE}")
nutrevo_gui_test(tst_componipasto)

# "Alimenti" and the trend window on the usual screen sizes, as separate
# screens of the offscreen platform.
nutrevo_gui_test(tst_fitscreen)
set_tests_properties(tst_fitscreen PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/data/schermi.json;LC_ALL=C.UTF-8")

# The foods of the meals remembered beside a diary, with a second writer process.
nutrevo_core_test(tst_mealmemory)
target_compile_definitions(tst_mealmemory PRIVATE NUTREVO_DIARY_DRIVER="$<TARGET_FILE:diary_driver>")
add_dependencies(tst_mealmemory diary_driver)

# Fibre, sugars, saturated fat and salt of a day from its remembered meals.
nutrevo_core_test(tst_daynutrients)
