// The treemap over the root of a large scanned fixture tree, in a 1600 x 900 map: the layout
// and first paint (with the folder totals still to be summed, and as the window has them after
// the File Explorer showed the folder), a repaint after a resize, and the memory of the layout.
//
//   fscope_bench_treemap [files]                      (default 1000000; the tree is reused)
//   fscope_bench_treemap --tree <folder> --shot <png> (the window's picture of a real folder)

#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <string>

#include "WindowBench.h"
#include "common/CustomTypes.h"
#include "engine/Folioscope.h"
#include "mainwindow/treemap/TreemapPanel.h"
#include "mainwindow/treemap/TreemapView.h"
#include "reports/FolderTotals.h"

namespace {

using fscope::TTreemapView;

// Converts the timer's nanoseconds to seconds, e.g. 1,500,000,000 ns gives 1.5 s.
double Seconds(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Processor seconds of every thread so far: with other programs on the machine, the figure a
// quiet machine would show as elapsed time.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Each rusage time is whole seconds plus microseconds, e.g. 2 s and 250000 us gives 2.25 s;
    // user and system time are added together.
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Only the calling thread's processor time, so the step timings below leave out any worker
// threads, unlike CpuSeconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Waits for the map's layout and lets it paint; the seconds since `clock` started.
double UntilPainted(QApplication& app, TTreemapView& view, const QElapsedTimer& clock) {
    while (view.Pending()) app.processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Once no layout is pending, repaint paints now instead of waiting for a queued update; the
    // following processEvents handles what the paint left queued.
    view.repaint();
    app.processEvents();
    return Seconds(clock);
}

// Scans the folder in a full main window with fresh settings and the treemap on, refreshes the
// map, waits for its layout, then saves the whole window to `shot` and the map alone beside it.
// Returns 1 only when the window picture cannot be written; the map picture's save result is not
// checked.
int PictureOfTree(QApplication& app, const std::string& folder, const char* shot) {
    QTemporaryDir config;
    fscope::bench::UseFreshSettings(config);
    fscope::Options().ShowTreemap = 1;
    // The environment variable only has to exist: any value, even an empty one, selects colours by
    // extension.
    fscope::Options().TreemapColours = std::getenv("FSCOPE_TREEMAP_BY_EXTENSION") ? 1 : 0;
    // A failure to read the custom types is printed, and the picture is still made without them.
    try {
        fscope::ReadCustTypes(FSCOPE_SHIPPED_FILTERS);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    fscope::TfrmMain window;
    fscope::bench::ScanInWindow(app, window, folder);
    // The resize is processed before the clock starts, so the timed layout is for the final size.
    window.resize(1500, 1000);
    app.processEvents();
    TTreemapView& view = window.Treemap()->View();
    QElapsedTimer clock;
    clock.start();
    window.Treemap()->Refresh();
    while (view.Pending()) app.processEvents(QEventLoop::WaitForMoreEvents, 5);
    app.processEvents();
    std::printf("%s: %zu rectangles, laid out in %.3f s\n", folder.c_str(),
                view.Layout().cells.size(), view.LastLayoutSeconds());
    if (!window.grab().save(shot)) {
        std::fprintf(stderr, "cannot write %s\n", shot);
        return 1;
    }
    // The map picture's name comes from the shot's, e.g. "shots/a.png" gives "shots/a-map.png".
    view.grab().save(QString(shot).replace(".png", "-map.png"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Picture mode needs five or more arguments, with --tree first and --shot third; any other
    // command line runs the benchmark. The offscreen platform is set before QApplication is built,
    // because the platform is chosen when it is built.
    if (argc > 4 && std::strcmp(argv[1], "--tree") == 0 && std::strcmp(argv[3], "--shot") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        std::string folder = argv[2];
        // A trailing '/' is added when missing, e.g. "/data" becomes "/data/"; an empty folder
        // becomes "/".
        if (folder.empty() || folder.back() != '/') folder.push_back('/');
        return PictureOfTree(app, folder, argv[4]);
    }
    const std::string root = fscope::bench::WindowBenchFixture(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir config;
    fscope::bench::UseFreshSettings(config);
    // Here a failure to read the custom types is ignored without a message.
    try {
        fscope::ReadCustTypes(FSCOPE_SHIPPED_FILTERS);
    } catch (const std::exception&) {
    }

    fscope::TFolioscope report;
    QElapsedTimer clock;
    clock.start();
    report.Scan(root);
    std::printf("scan: %.2f s, %d files, %d folders\n", Seconds(clock), report.FFileCount,
                report.FFolderCount);

    // The view is shown and its events handled before timing, so showing the window is not counted
    // in the first layout.
    TTreemapView view;
    view.resize(1600, 900);
    view.show();
    app.processEvents();
    fscope::TTreemapRequest request;
    request.customTypes = fscope::NamedMasksOf(fscope::CustTypes());

    clock.restart();
    double cpu = CpuSeconds();
    view.ShowTree(&report, &report.FItems, request);
    const double cold = UntilPainted(app, view, clock);
    std::printf(
        "layout + first paint, folder totals not yet summed: %.3f s (cpu %.3f s; %zu "
        "rectangles, %zu merged areas)\n",
        cold, CpuSeconds() - cpu, view.Layout().cells.size(), view.Layout().merged.size());

    // Three more runs with the same request; after the first run the folder totals are already
    // summed.
    for (int run = 0; run < 3; ++run) {
        clock.restart();
        cpu = CpuSeconds();
        view.ShowTree(&report, &report.FItems, request);
        const double warm = UntilPainted(app, view, clock);
        std::printf(
            "layout + first paint at 1600x900, totals summed (as the window has them): "
            "%.3f s (cpu %.3f s)\n",
            warm, CpuSeconds() - cpu);
    }

    // A resize shows the older picture scaled at once; the exact map follows from the worker.
    for (const QSize size : {QSize(1500, 850), QSize(1600, 900), QSize(1400, 800), QSize(1600, 900),
                             QSize(1000, 600), QSize(1600, 900)}) {
        // `first` covers only the resize and a synchronous repaint; `exact` uses the same clock,
        // so it includes `first` plus the wait for the worker's layout.
        clock.restart();
        cpu = CpuSeconds();
        view.resize(size);
        view.repaint();
        const double first = Seconds(clock);
        const double exact = UntilPainted(app, view, clock);
        std::printf("resize to %dx%d: repainted in %.1f ms, exact map in %.3f s (cpu %.3f s)\n",
                    size.width(), size.height(), first * 1000, exact, CpuSeconds() - cpu);
    }

    // The same steps are replayed one by one with an explicit size. The header height is the font
    // height plus 3, e.g. a 17-pixel font gives 20.
    fscope::TTreemapRequest sized = request;
    sized.width = 1600;
    sized.height = 900;
    sized.headerHeight = view.fontMetrics().height() + 3;
    // The steps one after another on this thread, in processor seconds.
    double mark = ThreadSeconds();
    // Each call returns the thread seconds since the previous call and moves the mark forward, so
    // a call whose result is dropped leaves that span out of the next step.
    const auto step = [&mark] {
        const double now = ThreadSeconds(), seconds = now - mark;
        mark = now;
        return seconds;
    };
    const fscope::TTreemapInput input = fscope::GatherTreemap(report.FItems, sized);
    const double gather = step();
    const size_t inputBytes = input.Bytes();
    // The sort works on a copy, so `input` keeps its gathered order; the step() after the copy
    // leaves the copying time out of the sort figure.
    fscope::TTreemapInput sortedInput = input;
    step();
    fscope::SortTreemapInput(sortedInput);
    const double sort = step();
    const fscope::TTreemapLayout layout = fscope::LayoutTreemap(sortedInput, 1600, 900);
    const double place = step();
    const QImage picture = fscope::RenderTreemap(layout, QSize(1600, 900));
    const double render = step();
    std::printf(
        "steps (cpu): gather (window thread) %.3f s, sort (once per gather) %.3f s, "
        "layout %.3f s, rectangles painted %.3f s; labels (elapsed) %.3f s\n",
        gather, sort, place, render, view.LastLabelSeconds());
    for (const auto colours :
         {fscope::TTreemapColours::Extension, fscope::TTreemapColours::CustomType}) {
        fscope::TTreemapRequest other = sized;
        other.colours = colours;
        // The custom-type pass clears the masks, so it times gathering without any custom types.
        if (colours == fscope::TTreemapColours::CustomType) other.customTypes.clear();
        step();
        const fscope::TTreemapInput again = fscope::GatherTreemap(report.FItems, other);
        std::printf(
            "gather %s (cpu): %.3f s\n",
            colours == fscope::TTreemapColours::Extension ? "by extension" : "without custom types",
            step());
    }
    // The peak figure adds the layout, the gathered input and the picture counted twice, e.g. 40
    // MB + 30 MB + 2 × 6 MB gives 82 MB.
    const size_t pictureBytes = static_cast<size_t>(view.Picture().sizeInBytes());
    std::printf(
        "memory: layout %.1f MB (%zu rectangles), gathered copy while laying out %.1f MB, "
        "picture %.1f MB; peak %.1f MB\n",
        static_cast<double>(layout.Bytes()) / 1e6, layout.cells.size(),
        static_cast<double>(inputBytes) / 1e6, static_cast<double>(pictureBytes) / 1e6,
        static_cast<double>(layout.Bytes() + inputBytes + 2 * pictureBytes) / 1e6);
    return 0;
}
