// The companion's start up to its main window shown (splash timer at once), against a bare Qt
// program showing an empty window. Each iteration starts the programs, in turns of order, so
// that they see the same state of the machine; the median of the iterations' ratios is
// compared with the limit. A third program, the bare window loading the companion's libraries
// without using them, tells the loading of those libraries from the companion's own work.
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
std::string linkedBareProbe;
std::vector<double> ratios;
std::vector<double> linkedRatios;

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
    // The three programs start in turns of order: deskbridge, the bare window, and the bare
    // window loading the companion's libraries.
    const std::string* programs[] = {&deskbridgeProbe, &bareProbe, &linkedBareProbe};
    int first = 0;
    double bare = 0;
    double linked = 0;
    for (auto _ : state) {
        double times[3] = {};
        for (int i = 0; i < 3; ++i) {
            const int which = (first + i) % 3;
            times[which] = run(*programs[which]);
        }
        first = (first + 1) % 3;
        if (times[0] <= 0 || times[1] <= 0 || times[2] <= 0) {
            state.SkipWithError("a probe program failed");
            return;
        }
        state.SetIterationTime(times[0]);
        bare += times[1];
        linked += times[2];
        ratios.push_back(times[0] / times[1]);
        linkedRatios.push_back(times[0] / times[2]);
    }
    state.counters["bare ms"] = 1000 * bare / double(state.iterations());
    state.counters["bare+libs ms"] = 1000 * linked / double(state.iterations());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    deskbridgeProbe = programBeside(argv[0], "deskbridge-startup-probe");
    bareProbe = programBeside(argv[0], "bare-window-probe");
    linkedBareProbe = programBeside(argv[0], "bare-window-probe-linked");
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
    for (const std::string* program : {&deskbridgeProbe, &bareProbe, &linkedBareProbe}) {
        if (run(*program) <= 0) {
            std::fprintf(stderr, "cannot run %s\n", program->c_str());
            return 2;
        }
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
    const double ratio = median(ratios);
    std::printf("\ndeskbridge start / bare Qt window, median of %zu paired runs: %.2f (limit %.2f) "
                "%s\n",
                ratios.size(), ratio, kLimit, ratio <= kLimit ? "ok" : "OVER");
    std::printf("deskbridge start / bare Qt window loading the same libraries: %.2f\n",
                median(linkedRatios));
    return ratio <= kLimit ? 0 : 1;
}
