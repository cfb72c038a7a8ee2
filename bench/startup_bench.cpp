// Start-up to the first painted window, and the peak resident memory by then.
//
// Run without arguments it is the launcher: it starts itself again as the measured process
// (--child) a number of times and prints the medians. The clock starts in the launcher just
// before fork, so the figure covers fork, exec, the dynamic loading of Qt and the static
// initialisers as well as the program's own start-up. The child runs the program as its own
// entry does, through RunProgram (app/program.h). A function Qt
// calls when the application object is made installs an event filter; it sees the form's
// first paint event and starts a zero timer, which fires once that paint pass has painted
// the form and its controls, takes the figures and ends the event loop, so that the entry
// returns.
#include "app/program.h"
#include "app/unit1.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

long long Now(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The earliest moment in this executable's own code: its static initialisers run after
// those of the shared libraries, just before main.
const long long g_staticInit = Now(CLOCK_MONOTONIC);

// The process's start from /proc/self/stat (field 22, clock ticks since boot), as
// nanoseconds of CLOCK_BOOTTIME; -1 if unreadable.
long long ProcessStartBoottime() {
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (f == nullptr)
        return -1;
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    // The command name (field 2) may hold blanks; the fields after it follow its ')'.
    const char* p = std::strrchr(buffer, ')');
    if (p == nullptr)
        return -1;
    ++p;
    unsigned long long start = 0;
    for (int field = 3; field <= 22; ++field) {
        while (*p == ' ')
            ++p;
        if (field == 22)
            start = std::strtoull(p, nullptr, 10);
        while (*p != ' ' && *p != '\0')
            ++p;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    return static_cast<long long>(start) * (1000000000LL / ticks);
}

// Moments of the child's start-up, in CLOCK_MONOTONIC nanoseconds.
struct Marks {
    long long main = 0, application = 0, shown = 0, formPaint = 0, painted = 0, paintedBoot = 0;
    rusage usage{};
} g_marks;

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == Form1 && Form1 != nullptr) {
            if (e->type() == QEvent::Show && g_marks.shown == 0)
                g_marks.shown = Now(CLOCK_MONOTONIC);
            if (e->type() == QEvent::Paint && g_marks.formPaint == 0) {
                g_marks.formPaint = Now(CLOCK_MONOTONIC);
                QTimer::singleShot(0, this, [] {
                    g_marks.painted = Now(CLOCK_MONOTONIC);
                    g_marks.paintedBoot = Now(CLOCK_BOOTTIME);
                    getrusage(RUSAGE_SELF, &g_marks.usage);
                    QCoreApplication::exit(0);
                });
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

bool g_child = false;

// Called by Qt at the end of the application object's construction.
void WatchFirstPaint() {
    if (!g_child)
        return;
    g_marks.application = Now(CLOCK_MONOTONIC);
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstPaint(application));
}

double Ms(const timeval& t) {
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// The figures go to standard output as "name value" lines.
int Child(int argc, char** argv, long long launched) {
    g_marks.main = Now(CLOCK_MONOTONIC);
    g_child = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The program's own argv[0]; the launcher's arguments are not its business.
    argc = 1;
    const int status = RunProgram(argc, argv);
    if (status != 0 || g_marks.painted == 0) {
        std::fprintf(stderr, "bench_startup: the window was never painted (exit status %d)\n",
                     status);
        return 1;
    }
    const auto ms = [](long long ns) { return ns / 1e6; };
    const long long start = ProcessStartBoottime();
    std::printf("painted %.3f\n", ms(g_marks.painted - launched));
    std::printf("formPaint %.3f\n", ms(g_marks.formPaint - launched));
    std::printf("staticInit %.3f\n", ms(g_staticInit - launched));
    std::printf("application %.3f\n", ms(g_marks.application - g_marks.main));
    std::printf("form %.3f\n", ms(g_marks.shown - g_marks.application));
    std::printf("show %.3f\n", ms(g_marks.painted - g_marks.shown));
    std::printf("procStat %.3f\n", start < 0 ? -1.0 : ms(g_marks.paintedBoot - start));
    std::printf("user %.3f\n", Ms(g_marks.usage.ru_utime));
    std::printf("system %.3f\n", Ms(g_marks.usage.ru_stime));
    std::printf("rss %.3f\n", g_marks.usage.ru_maxrss / 1024.0);
    return 0;
}

using Sample = std::map<std::string, double>;

bool Launch(const char* self, Sample& sample) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    // Qt's warnings go to a file, shown only when the run fails: a pipe left unread could
    // fill up and stall the child.
    FILE* errors = std::tmpfile();
    if (errors == nullptr)
        return false;
    const long long launched = Now(CLOCK_MONOTONIC);
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(fileno(errors), STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string stamp = std::to_string(launched);
        execl(self, self, "--child", stamp.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    const bool exited =
        wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (exited) {
        char name[64];
        double value = 0;
        int used = 0;
        for (const char* p = text.c_str(); std::sscanf(p, "%63s %lf%n", name, &value, &used) == 2;
             p += used)
            sample[name] = value;
        sample["waitRss"] = usage.ru_maxrss / 1024.0;
    }
    if (!exited || sample.count("painted") == 0) {
        std::rewind(errors);
        while (std::fgets(buffer, sizeof buffer, errors) != nullptr)
            std::fputs(buffer, stderr);
        std::fclose(errors);
        return false;
    }
    std::fclose(errors);
    return true;
}

struct Spread {
    double median, min, max;
};

Spread Of(const std::vector<Sample>& samples, const std::string& key) {
    std::vector<double> v;
    for (const Sample& s : samples) {
        const auto it = s.find(key);
        v.push_back(it == s.end() ? 0 : it->second);
    }
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return {v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2, v.front(), v.back()};
}

int Launcher(int runs) {
    // The child would set it itself; set here, the report names what the child used.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::vector<Sample> samples;
    for (int i = 0; i < runs; ++i) {
        Sample s;
        if (!Launch("/proc/self/exe", s)) {
            std::fprintf(stderr, "bench_startup: run %d failed\n", i + 1);
            return 1;
        }
        samples.push_back(s);
    }
    std::printf("\nStart-up to the first painted window (QT_QPA_PLATFORM=%s), %d runs: median "
                "(min - max)\n\n",
                std::getenv("QT_QPA_PLATFORM"), runs);
    struct Row {
        const char* key;
        const char* what;
        const char* unit;
    };
    const Row rows[] = {
        {"painted", "launcher's fork -> first paint pass done (window painted)", "ms "},
        {"formPaint", "launcher's fork -> the form's first paint event", "ms "},
        {"procStat", "process start per /proc/self/stat (10 ms ticks) -> painted", "ms "},
        {"staticInit", "  of which: fork, exec, loading Qt -> own static initialisers", "ms "},
        {"application", "           main -> QApplication constructed", "ms "},
        {"form", "           Initialize, CreateForm(Form1), up to its show", "ms "},
        {"show", "           show, activate, first paint pass", "ms "},
        {"user", "CPU time by then: user", "ms "},
        {"system", "CPU time by then: system (page faults, mapping the libraries)", "ms "},
        {"rss", "peak resident memory by then (getrusage ru_maxrss)", "MiB"},
        {"waitRss", "peak resident memory up to exit (wait4 ru_maxrss)", "MiB"},
    };
    for (const Row& r : rows) {
        const Spread s = Of(samples, r.key);
        std::printf("  %-64s %7.1f %s  (%.1f - %.1f)\n", r.what, s.median, r.unit, s.min, s.max);
    }
    const double painted = Of(samples, "painted").median;
    const double rss = Of(samples, "rss").median;
    std::printf(
        "\n  start-up under 100 ms: %s (%.1f ms); peak memory under 40 MiB: %s (%.1f MiB)\n\n",
        painted < 100 ? "met" : "MISSED", painted, rss < 40 ? "met" : "MISSED", rss);
    return 0;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv, std::atoll(argv[2]));
    int runs = 10;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
    return Launcher(runs);
}
