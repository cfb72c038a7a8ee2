// Start-up to the first painted window, and the peak resident memory by then.
//
// Run without arguments it is the launcher: it starts itself again as the measured process
// (--child) a number of times and prints the median. The clock starts in the launcher just
// before fork, so the figure covers fork, exec, the dynamic loading of Qt and the static
// initialisers as well as the program's own start-up. The child runs the start-up path of
// the program's entry (vcl::TApplication, Initialize, the fatal-error box, CreateForm(Form1),
// Run, which shows and activates the form) and stops when the form's first paint pass is
// done: an event filter sees the form's first paint event and a zero timer, which fires once
// that pass has finished painting the form and its controls, ends the event loop.
#include "app/fatalbox.h"
#include "app/unit1.h"
#include "vcl/application.h"

#include <QApplication>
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
    // Field 3 is the first after ')'; field 22 is the 20th from there.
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

struct Sample {
    double formPaint = 0; // ms from the launcher's fork to the form's first paint event
    double painted = 0;   // ms from the launcher's fork to the end of that paint pass
    double fromStatic = 0;
    double fromProcStat = 0;
    double maxRssMiB = 0;
    double cpu = 0; // ms of CPU time (user and system) the child had used by then
};

class FirstPaint : public QObject {
public:
    long long formPaint = 0, painted = 0, paintedBoot = 0;
    long maxRssKiB = 0;
    long long cpuNs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && formPaint == 0) {
            formPaint = Now(CLOCK_MONOTONIC);
            QTimer::singleShot(0, this, [this] {
                painted = Now(CLOCK_MONOTONIC);
                paintedBoot = Now(CLOCK_BOOTTIME);
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                maxRssKiB = usage.ru_maxrss;
                cpuNs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, e);
    }
};

// The program's entry as app/main.cpp has it, with the watch on the form's first paint.
int Child(int argc, char** argv, long long launched) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    FirstPaint watch;
    {
        vcl::TApplication application(argc, argv);
        try {
            vcl::Application->Initialize();
            InstallFatalErrorBox();
            vcl::Application->CreateForm(Form1);
            Form1->installEventFilter(&watch);
            vcl::Application->Run();
        } catch (const vcl::Exception& e) {
            vcl::Application->ShowException(e);
        }
    }
    if (watch.painted == 0) {
        std::fprintf(stderr, "bench_startup: the window was never painted\n");
        return 1;
    }
    const long long start = ProcessStartBoottime();
    std::printf("%lld %lld %lld %lld %ld %lld\n", watch.formPaint - launched,
                watch.painted - launched, watch.painted - g_staticInit,
                start < 0 ? -1 : watch.paintedBoot - start, watch.maxRssKiB, watch.cpuNs);
    return 0;
}

bool Launch(const char* self, Sample& sample, long& waitedRssKiB) {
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
    long long formPaint = 0, painted = 0, fromStatic = 0, fromProcStat = 0, cpu = 0;
    long rss = 0;
    if (!exited || std::sscanf(text.c_str(), "%lld %lld %lld %lld %ld %lld", &formPaint, &painted,
                               &fromStatic, &fromProcStat, &rss, &cpu) != 6) {
        std::rewind(errors);
        while (fgets(buffer, sizeof buffer, errors) != nullptr)
            std::fputs(buffer, stderr);
        std::fclose(errors);
        return false;
    }
    std::fclose(errors);
    waitedRssKiB = usage.ru_maxrss;
    sample.formPaint = formPaint / 1e6;
    sample.painted = painted / 1e6;
    sample.fromStatic = fromStatic / 1e6;
    sample.fromProcStat = fromProcStat / 1e6;
    sample.maxRssMiB = rss / 1024.0;
    sample.cpu = cpu / 1e6;
    return true;
}

struct Spread {
    double median, min, max;
};

template <class Get> Spread Of(const std::vector<Sample>& samples, Get get) {
    std::vector<double> v;
    for (const Sample& s : samples)
        v.push_back(get(s));
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return {v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2, v.front(), v.back()};
}

int Launcher(int runs) {
    // The child would set it itself; set here, the launcher's own view agrees with it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::vector<Sample> samples;
    long waitedRss = 0;
    for (int i = 0; i < runs; ++i) {
        Sample s;
        long rss = 0;
        if (!Launch("/proc/self/exe", s, rss)) {
            std::fprintf(stderr, "bench_startup: run %d failed\n", i + 1);
            return 1;
        }
        samples.push_back(s);
        waitedRss = std::max(waitedRss, rss);
    }
    const Spread formPaint = Of(samples, [](const Sample& s) { return s.formPaint; });
    const Spread painted = Of(samples, [](const Sample& s) { return s.painted; });
    const Spread fromStatic = Of(samples, [](const Sample& s) { return s.fromStatic; });
    const Spread fromProcStat = Of(samples, [](const Sample& s) { return s.fromProcStat; });
    const Spread rss = Of(samples, [](const Sample& s) { return s.maxRssMiB; });
    const Spread cpu = Of(samples, [](const Sample& s) { return s.cpu; });
    std::printf("\nStart-up to the first painted window (QT_QPA_PLATFORM=%s), %d runs: median "
                "(min - max)\n\n",
                std::getenv("QT_QPA_PLATFORM"), runs);
    const auto row = [](const char* what, const Spread& s, const char* unit) {
        std::printf("  %-62s %7.1f %s  (%.1f - %.1f)\n", what, s.median, unit, s.min, s.max);
    };
    row("launcher's fork -> the form's first paint event", formPaint, "ms ");
    row("launcher's fork -> first paint pass done (window painted)", painted, "ms ");
    row("executable's static initialisers -> window painted", fromStatic, "ms ");
    row("process start in /proc/self/stat (10 ms ticks) -> window painted", fromProcStat, "ms ");
    row("CPU time (user + system) used by then", cpu, "ms ");
    row("peak resident memory at that point (getrusage ru_maxrss)", rss, "MiB");
    std::printf("  %-62s %7.1f MiB\n", "peak resident memory up to exit, largest (wait4)",
                waitedRss / 1024.0);
    std::printf("\n  start-up under 100 ms: %s; peak memory under 40 MiB: %s\n\n",
                painted.median < 100 ? "met" : "MISSED", rss.median < 40 ? "met" : "MISSED");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv, std::atoll(argv[2]));
    int runs = 10;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
    return Launcher(runs);
}
