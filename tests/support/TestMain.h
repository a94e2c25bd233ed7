#pragma once

#include "ui/Application.h"

#include <QTest>

// Like QTEST_MAIN, with the program's own application object, so that the
// Italian dialogs and the generic error report are those of the program.
#define NUTREVO_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[]) {                                                             \
        NutrevoApplication app(argc, argv);                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
