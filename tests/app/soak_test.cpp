// Many calculations in one window, as a long session at the desk would run them: every
// distribution in turn with typical parameters and a few thresholds. The same input must give
// the same report and the same picture every time, and memory must not grow with the count.
#include "window_fixture.h"

#include <QCoreApplication>
#include <QImage>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

#ifdef SOAK_UNDER_ASAN
// The sanitizer runtime's count of live heap bytes (declared here: GCC installs no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

#ifdef SOAK_UNDER_ASAN
// The sanitizer's checks make each calculation many times slower.
constexpr int DefaultCalculations = 10000;
#else
constexpr int DefaultCalculations = 100000;
#endif

// SANDSYNLIGHED_SOAK_CALCULATIONS sets the count where each calculation is slower still (under
// an emulator); it must leave every case many rounds after the warm-up.
int Calculations() {
    const char* value = std::getenv("SANDSYNLIGHED_SOAK_CALCULATIONS");
    if (value == nullptr)
        return DefaultCalculations;
    char* end = nullptr;
    const long count = std::strtol(value, &end, 10);
    if (end == value || *end != '\0' || count < 1000 || count > 10000000) {
        std::fprintf(stderr,
                     "SANDSYNLIGHED_SOAK_CALCULATIONS: %s is not a count from 1000 to 10000000\n",
                     value);
        std::exit(2);
    }
    return static_cast<int>(count);
}
constexpr long AllowedGrowth = 4L << 20;

struct Case {
    const char* name;
    const char* distribution;
    std::vector<const char*> parameters; // in the order of the distribution's fields
    const char* threshold;
    bool correlation = false;
};

// Neighbours in this list give different reports, so a report that was not written shows.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"normal 0 1 at 1.96", "normal", {"0", "1"}, "1.96"},
        {"t df 10 at 2.228", "t", {"10"}, "2.228"},
        {"chi-square df 5 at 11.07", "chi-square", {"5"}, "11.07"},
        {"F 3, 20 at 3.1", "F", {"3", "20"}, "3.1"},
        {"binomial 20 0.3 at 6", "binomial", {"20", "0.3"}, "6"},
        {"Poisson 4 at 3", "Poisson", {"4"}, "3"},
        {"normal 10 2 at 7.5", "normal", {"10", "2"}, "7.5"},
        {"t df 10, r 0.5", "t", {"10"}, "0.5", true},
        {"chi-square df 18 at 30", "chi-square", {"18"}, "30"},
        {"F 1, 12 at 0.5", "F", {"1", "12"}, "0.5"},
        {"binomial 100 0.5 at 45", "binomial", {"100", "0.5"}, "45"},
        {"Poisson 25 at 30", "Poisson", {"25"}, "30"},
        {"normal 0 1 at -0.5", "normal", {"0", "1"}, "-0.5"},
        {"t df 3 at -1", "t", {"3"}, "-1"},
        {"binomial 10 0.95 at 10", "binomial", {"10", "0.95"}, "10"},
        {"Poisson 2 at 20", "Poisson", {"2"}, "20"},
    };
    return cases;
}

// Memory the process holds. Under AddressSanitizer freed blocks wait in a quarantine of up to
// hundreds of MiB before they are reused, which swamps the resident set: there the allocator's
// own count of live bytes is the measure.
long MemoryInUse() {
#ifdef SOAK_UNDER_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    // Under qemu-user /proc/self/statm describes the emulator, whose cache of translated code
    // grows as more of the program runs; there the C library's count of live heap bytes is the
    // measure (SANDSYNLIGHED_SOAK_HEAP=1).
    static const bool heap = std::getenv("SANDSYNLIGHED_SOAK_HEAP") != nullptr;
    if (heap) {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<long>(info.uordblks + info.hblkhd);
    }
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
#endif
}

class SoakTest : public WindowTest {
protected:
    void Enter(const Case& c) {
        Button(c.distribution)->setChecked(true);
        form->CheckBox1->setChecked(c.correlation);
        for (size_t i = 0; i < c.parameters.size(); ++i)
            Field(c.distribution, static_cast<int>(i))
                ->setText(QString::fromLatin1(c.parameters[i]));
        form->Edit5->setText(QString::fromLatin1(c.threshold));
    }
};

TEST_F(SoakTest, RepeatedCalculationsGiveTheSameReportWithoutGrowingMemory) {
    DialogRecorder dialogs;
    const std::vector<Case>& cases = Cases();
    std::vector<QStringList> reports(cases.size());
    std::vector<QImage> pictures(cases.size());
    long baseline = 0;
    const int calculations = Calculations();
    // Long enough for every case to have run many times, and for caches (fonts, the canvas
    // image, the message-free paths of the allocator) to have settled.
    const int warmUp = calculations / 10;

    for (int i = 0; i < calculations; ++i) {
        if (i == warmUp)
            baseline = MemoryInUse();
        const std::size_t n = static_cast<std::size_t>(i) % cases.size();
        const Case& c = cases[n];
        Enter(c);
        form->Button1->click();
        if (static_cast<std::size_t>(i) < cases.size()) {
            reports[n] = Panels();
            ASSERT_TRUE(reports[n][0].startsWith(" <: "))
                << c.name << ": " << reports[n][0].toStdString();
            pictures[n] = form->Canvas()->Image().copy();
        } else {
            ASSERT_EQ(Panels(), reports[n]) << c.name << ", calculation " << i;
            ASSERT_TRUE(form->Canvas()->Image() == pictures[n]) << c.name << ", calculation " << i;
        }
        // The window repaints between two clicks at the desk.
        if (i % 8 == 0)
            QCoreApplication::processEvents();
    }

    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.seen.front().text.toStdString();
    ASSERT_GT(baseline, 0);
    const long growth = MemoryInUse() - baseline;
    std::printf("memory in use: %ld KiB after the warm-up, %+ld KiB after %d more calculations\n",
                baseline / 1024, growth / 1024, calculations - warmUp);
    EXPECT_LE(growth, AllowedGrowth)
        << "grew by " << growth / 1024 << " KiB after " << warmUp << " calculations of warm-up";
}

} // namespace
