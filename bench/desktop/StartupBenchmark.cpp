// The companion's start up to its main window shown (splash timer at once), against a bare Qt
// program showing an empty window. Each iteration starts both programs, in turns of order, so
// that both see the same state of the machine; the median of the iterations' ratios is
// compared with the limit.
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr double kLimit = 1.5;

std::string programBeside(const char* self, const char* name) {
    const std::string path(self);
    const std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

std::string deskbridgeProbe;
std::string bareProbe;
std::vector<double> ratios;

// Seconds from starting the program to its report that its window is shown; the program's
// ending is waited for but not counted.
double run(const std::string& program) {
    int report[2];
    if (pipe(report) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    char line[16] = {};
    const ssize_t got = spawned == 0 ? read(report[0], line, sizeof line - 1) : -1;
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    close(report[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(child, &status, 0);
    const bool shown = got > 0 && std::string(line).rfind("shown", 0) == 0;
    return shown && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? taken.count() : -1;
}

void BM_StartToMainWindow(benchmark::State& state) {
    bool deskbridgeFirst = true;
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        double oursTime = 0;
        double bareTime = 0;
        if (deskbridgeFirst) {
            oursTime = run(deskbridgeProbe);
            bareTime = run(bareProbe);
        } else {
            bareTime = run(bareProbe);
            oursTime = run(deskbridgeProbe);
        }
        deskbridgeFirst = !deskbridgeFirst;
        if (oursTime <= 0 || bareTime <= 0) {
            state.SkipWithError("a probe program failed");
            return;
        }
        state.SetIterationTime(oursTime);
        ours += oursTime;
        bare += bareTime;
        ratios.push_back(oursTime / bareTime);
    }
    state.counters["bare ms"] = 1000 * bare / double(state.iterations());
}

} // namespace

int main(int argc, char** argv) {
    deskbridgeProbe = programBeside(argv[0], "deskbridge-startup-probe");
    bareProbe = programBeside(argv[0], "bare-window-probe");
    // Both programs draw offscreen; the companion keeps its folder and settings in a folder
    // of its own, made by a first start before the measurement.
    QTemporaryDir home;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_LOGGING_RULES", "qt.multimedia*=false", 1);
    setenv("BASKETEER_APP_DIR", (home.path() + QStringLiteral("/app")).toLocal8Bit().constData(),
           1);
    setenv("BASKETEER_DEVICE_ROOT",
           (home.path() + QStringLiteral("/device")).toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit().constData(),
           1);
    if (run(deskbridgeProbe) <= 0 || run(bareProbe) <= 0) {
        std::fprintf(stderr, "cannot run %s or %s\n", deskbridgeProbe.c_str(), bareProbe.c_str());
        return 2;
    }

    benchmark::RegisterBenchmark("StartToMainWindow", BM_StartToMainWindow)
        ->Iterations(20)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (ratios.empty())
        return 1;
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("\ndeskbridge start / bare Qt window, median of %zu paired runs: %.2f (limit %.2f) "
                "%s\n",
                ratios.size(), median, kLimit, median <= kLimit ? "ok" : "OVER");
    return median <= kLimit ? 0 : 1;
}
