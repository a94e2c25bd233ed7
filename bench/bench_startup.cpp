// Start-up to the painted login window beside a Qt Widgets hello-world built
// with the same flags, each a fresh process. Run under the X server the user
// would have (DISPLAY), or offscreen when there is none.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {
// Milliseconds from start to the end the program gives itself after its first
// paint; negative when it did not get there.
double startUntilPainted(const char *program) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationDirPath() + '/' + program, {});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

// The two start one after the other in every iteration, so both see the same
// load on a shared machine; the ratio is the figure.
void BM_LoginWindowVsHelloWorld(benchmark::State &st) {
    double hello = 0, login = 0;
    int failed = 0;
    for (auto _ : st) {
        const double h = startUntilPainted("startup_hello");
        const double l = startUntilPainted("startup_nutrevo");
        if (h < 0 || l < 0) {
            ++failed;
            continue;
        }
        hello += h;
        login += l;
    }
    const double n = double(st.iterations() - failed);
    if (n > 0) {
        st.counters["hello_ms"] = hello / n;
        st.counters["login_ms"] = login / n;
        st.counters["ratio"] = login / hello;
    }
    st.counters["failed"] = failed;
}
} // namespace

BENCHMARK(BM_LoginWindowVsHelloWorld)->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
