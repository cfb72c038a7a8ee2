// Runs the calculation, the sampling of its curve and the way back over many inputs and writes
// what each gave, bit for bit: the figures, the world window and its scales as hexadecimal
// floats, the picture's pixels as a digest, a fault with the part of the calculation it ended
// and what had been drawn by then, a fatal message. A build that reads the processor's flags and
// one that checks its arithmetic instead must write the same lines (scripts/check-arithmetic.sh
// compares them), for a grid around every limit of the arithmetic and for the fuzz targets'
// corpus, whose files are read as fuzz_command reads them.
//
//   core_fault_replay [corpus files...]
#include "core/calculation.h"
#include "core/figure.h"
#include "core/fpu.h"
#include "core/picture.h"
#include "stats/density.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Fatal {
    std::string message;
};

// As the program's own reporter: a fault met earlier in the same step comes first.
void ThrowFatal(const char* message) {
    core::RaiseFpuFault(core::PendingFpuFault());
    throw Fatal{message};
}

std::string Hex(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

// FNV-1a over the bits of the points, so that a curve of a hundred points is one word.
struct Digest {
    std::uint64_t h = 14695981039346656037ull;
    void Add(double x) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
};

std::string Describe(const core::Distribution& d, const core::Input& in) {
    std::ostringstream out;
    out << d.key;
    for (int i = 0; i < d.parameterCount; ++i)
        out << ' ' << Hex(in.parameters[static_cast<size_t>(i)]);
    out << " x=" << Hex(in.threshold) << (in.correlation ? " r" : "");
    return out.str();
}

// The page's picture after the window's drawing, at a phone's device: its items, every number
// and text of them in one word.
std::string FigureDigest(const core::Result& r, const core::DrawnElements& drawn) {
    core::FigureRecorder figure;
    core::DrawFigure(r, drawn, {1080, 720, 3}, figure, ",");
    Digest digest;
    for (const core::FigureItem& item : figure.Items()) {
        digest.Add(static_cast<int>(item.kind));
        digest.Add(static_cast<int>(item.kind == core::FigureItem::Kind::Fill
                                        ? static_cast<int>(item.tint)
                                        : static_cast<int>(item.pen)));
        digest.Add(item.width);
        for (const core::Point& p : item.points) {
            digest.Add(p.x);
            digest.Add(p.y);
        }
        for (const char c : item.text.text)
            digest.Add(c);
        digest.Add(item.text.at.x);
        digest.Add(item.text.at.y);
        digest.Add(item.text.size);
    }
    char text[48];
    std::snprintf(text, sizeof text, " | figure %zu %016llx", figure.Items().size(),
                  static_cast<unsigned long long>(digest.h));
    return text;
}

// The calculation as the window runs it: Begin, then (the strip cleared) the picture: the rest
// of the calculation, the world window and the pixels of the curve or of the bars; then the
// page's picture of what was drawn.
void Replay(const core::Distribution& d, const core::Input& in) {
    std::string line = Describe(d, in) + ": ";
    if (!core::ThresholdAccepted(d, in)) {
        std::printf("%sillegal threshold\n", line.c_str());
        return;
    }
    const char* part = "begin";
    // Every pixel the drawing hands on, as the window's canvas and the binding get it.
    struct Sink : core::PixelSink {
        Digest digest;
        long long drawn = 0;
        void SetPen(core::Pen pen) override { digest.Add(pen == core::Pen::Marker ? -1 : -2); }
        void MoveTo(int x, int y) override { Add(0, x, y); }
        void LineTo(int x, int y) override { Add(1, x, y); }
        void Add(int kind, int x, int y) {
            digest.Add(kind);
            digest.Add(x);
            digest.Add(y);
            ++drawn;
        }
    } sink;
    long long& drawn = sink.drawn;
    Digest& digest = sink.digest;
    core::Result r;
    core::DrawnElements elements;
    try {
        r = core::Begin(d, in);
        part = "picture";
        core::PixelMapping mapping;
        core::DrawPicture(r, mapping, core::WindowDevice, sink, core::strip::CurveSteps, &elements);
        const core::Figures& f = r.figures;
        const core::World& w = r.world;
        std::printf("%s%s %s %s | %s %s %s %s | %s %s | %lld %016llx%s\n", line.c_str(),
                    Hex(f.lower).c_str(), Hex(f.middle).c_str(), Hex(f.upper).c_str(),
                    Hex(w.xmin).c_str(), Hex(w.ymin).c_str(), Hex(w.xmax).c_str(),
                    Hex(w.ymax).c_str(), Hex(mapping.XScale()).c_str(),
                    Hex(mapping.YScale()).c_str(), drawn, static_cast<unsigned long long>(digest.h),
                    FigureDigest(r, elements).c_str());
    } catch (const core::EMathError& e) {
        const std::string figure =
            std::string(part) == "picture" ? FigureDigest(r, elements) : std::string();
        std::printf("%s%s in %s after %lld %016llx%s\n", line.c_str(), e.what(), part, drawn,
                    static_cast<unsigned long long>(digest.h), figure.c_str());
    } catch (const Fatal& f) {
        std::printf("%sfatal %s in %s\n", line.c_str(), f.message.c_str(), part);
    }
}

void ReplayFind(const core::Distribution& d, const core::Input& in, core::Tail tail, double p) {
    const char* tails[] = {"<", "2*", ">"};
    std::printf("find %s %s %s: ", Describe(d, in).c_str(), tails[static_cast<int>(tail)],
                Hex(p).c_str());
    try {
        const core::CriticalValue v = core::FindThreshold(d, in, tail, p);
        std::printf("%d %s %d %s\n", static_cast<int>(v.outcome), Hex(v.threshold).c_str(),
                    v.decimals, Hex(v.figure).c_str());
    } catch (const core::EMathError& e) {
        std::printf("%s\n", e.what());
    } catch (const Fatal& f) {
        std::printf("fatal %s\n", f.message.c_str());
    }
}

core::Input Make(double threshold, double a, double b = 0, bool correlation = false) {
    core::Input in;
    in.threshold = threshold;
    in.parameters = {a, b};
    in.correlation = correlation;
    return in;
}

void Grid() {
    const auto& normal = core::DistributionNamed("normal");
    const auto& t = core::DistributionNamed("t");
    const auto& chi = core::DistributionNamed("chi-square");
    const auto& f = core::DistributionNamed("F");
    const auto& binomial = core::DistributionNamed("binomial");
    const auto& poisson = core::DistributionNamed("Poisson");
    const double huge = 1e308, tiny = 5e-324; // only what a field can hold
    for (double sd : {1.0, 0.0, -0.0, -1.0, 2.0, tiny, 1e-300, 1e-200, 1e-16, 1e300, 1e307, huge})
        for (double mean : {0.0, 3.0, 5.0, 1e300, -huge, huge})
            for (double x : {1.96, 0.0, mean, -1e308, 1e308})
                Replay(normal, Make(x, mean, sd));
    for (int df = -3; df <= 400; ++df)
        for (double x : {1.96, 0.0, -3.0, 40.0})
            Replay(t, Make(x, df));
    for (int df : {INT_MIN, -1, 0, 1, 2, 10, 342, 343, INT_MAX})
        for (double r : {0.5, -0.999, 0.999999, 0.0})
            Replay(t, Make(r, df, 0, true));
    for (int df = -2; df <= 300; ++df)
        for (double x : {1.0, 0.0, double(df), 3.0 * df, -1.0})
            Replay(chi, Make(x, df));
    for (int df = 770; df <= 800; ++df)
        for (double x : {1.0, double(df)})
            Replay(chi, Make(x, df));
    for (int df1 : {-1, 0, 1, 2, 5, 30, 150, 170, 171, 217, 218, 273, 274, 311, 312})
        for (int df2 : {-1, 0, 1, 2, 5, 30, 150, 170, 171, 311, 312, 337, 338, 340, 341})
            for (double x : {1.0, 0.0, 3.0})
                Replay(f, Make(x, df1, df2));
    for (int n : {-5, 0, 1, 10, 20, 1020, 1029, 1030, 1040, 2199, 2200, 100000, INT_MAX})
        for (double p : {0.5, 0.1, 0.0, 1.0, 1.5, -0.5, 1e-9, 0.999999999})
            for (double x : {0.0, 3.0, n / 2.0, n * p, double(n) + 1, -1.0})
                Replay(binomial, Make(x, n, p));
    for (int mu = 0; mu <= 40; ++mu)
        Replay(poisson, Make(mu / 2.0, mu + 0.5));
    for (double mu :
         {700.0, 713.0, 713.9, 714.0, 720.0, 745.5, 1e6, 2147483647.0, 1e10, -2.0, -1e300, tiny})
        for (double x : {0.0, 3.0, mu, -1.0})
            Replay(poisson, Make(x, mu));

    const core::Tail tails[] = {core::Tail::Lower, core::Tail::TwoSided, core::Tail::Upper};
    for (double p : {0.05, 0.025, 1e-6, 0.5, 0.999}) {
        for (core::Tail tail : tails) {
            ReplayFind(normal, Make(0, 0, 1), tail, p);
            ReplayFind(normal, Make(0, 1, 0), tail, p);
            for (int df : {1, 10, 342, 343})
                ReplayFind(t, Make(0, df), tail, p);
            ReplayFind(t, Make(0, 10, 0, true), tail, p);
            for (int df : {0, 3, 100, 248, 258})
                ReplayFind(chi, Make(0, df), tail, p);
            ReplayFind(f, Make(0, 3, 10), tail, p);
            ReplayFind(f, Make(0, 171, 171), tail, p);
            ReplayFind(binomial, Make(0, 20, 0.5), tail, p);
            ReplayFind(binomial, Make(0, 1030, 0.5), tail, p);
            ReplayFind(poisson, Make(0, 4), tail, p);
            ReplayFind(poisson, Make(0, 720), tail, p);
        }
    }
}

// A field's text as a number, roughly as the window reads it; what it would refuse is skipped,
// since nothing of the arithmetic is reached then.
bool Number(std::string text, char separator, bool integer, double& value) {
    for (char& c : text) {
        if (c == separator)
            c = '.';
        else if (c == '.' || c == ',' || c == 'x' || c == 'X' || c == 'n' || c == 'N' || c == 'i' ||
                 c == 'I')
            return false; // a foreign separator, a hexadecimal float, nan, inf
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = integer ? static_cast<double>(std::strtoll(begin, &end, 10)) : std::strtod(begin, &end);
    while (*end == ' ')
        ++end;
    if (end == begin || *end != '\0' || errno == ERANGE)
        return false;
    return !integer || (value >= INT_MIN && value <= INT_MAX);
}

void ReplayFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::istringstream in(data);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    lines.resize(8);
    const std::string& options = lines[0];
    const int index = options.empty()
                          ? 0
                          : (static_cast<unsigned char>(options[0]) + core::DistributionCount - 1) %
                                core::DistributionCount;
    const core::Distribution& d = core::Distributions[static_cast<size_t>(index)];
    const char separator = options.find(',') != std::string::npos ? ',' : '.';
    core::Input input;
    input.correlation = options.find('c') != std::string::npos;
    if (!Number(lines[1], separator, false, input.threshold))
        return;
    for (int i = 0; i < d.parameterCount; ++i)
        if (!Number(lines[static_cast<size_t>(i) + 2], separator,
                    d.parameters[static_cast<size_t>(i)].integer,
                    input.parameters[static_cast<size_t>(i)]))
            return;
    if (options.find('g') != std::string::npos) {
        const double p = input.threshold;
        if (!(p > 0 && p < 1))
            return;
        const core::Tail tail = options.find('<') != std::string::npos   ? core::Tail::Lower
                                : options.find('2') != std::string::npos ? core::Tail::TwoSided
                                                                         : core::Tail::Upper;
        ReplayFind(d, input, tail, p);
        return;
    }
    Replay(d, input);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SetFatalErrorReporter(ThrowFatal);
    Grid();
    for (int i = 1; i < argc; ++i)
        ReplayFile(argv[i]);
    return 0;
}
