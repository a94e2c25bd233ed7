// Start-up to the painted login window beside a Qt Widgets hello-world built
// with the same flags, each a fresh process. Run under the X server the user
// would have (DISPLAY), or offscreen when there is none.
#include <QCoreApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {
void startUntilPainted(benchmark::State &st, const char *program) {
    const QString exe = QCoreApplication::applicationDirPath() + '/' + program;
    for (auto _ : st) {
        QProcess p;
        p.start(exe, {});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            st.SkipWithError("the program did not paint its window");
            break;
        }
    }
}

void BM_HelloWorld(benchmark::State &st) { startUntilPainted(st, "startup_hello"); }
void BM_LoginWindow(benchmark::State &st) { startUntilPainted(st, "startup_nutrevo"); }
} // namespace

// Interleaved, so both see the same load on a shared machine.
BENCHMARK(BM_HelloWorld)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LoginWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HelloWorld)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LoginWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
