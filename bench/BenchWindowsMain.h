#pragma once

#include "ui/MessageFunnel.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

// The main of a benchmark that opens windows: offscreen unless a platform is
// named, and every message box answered No, since a box waiting for a user
// would stop the run for ever. prepare() runs outside every measurement.
inline int benchWindowsMain(int argc, char **argv, const std::function<void()> &prepare = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageFunnel::setBoxHandler([](Msg::Kind, const QString &) { return Msg::Answer::No; });
    benchmark::Initialize(&argc, argv);
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
