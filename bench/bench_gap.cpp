// The explanation's own cost, apart from the scan it explains: an ext4 image holding a
// generated tree (made and mounted for the run, root only) and the root file system, each
// scanned once and explained `runs` times; medians of wall and CPU time (the measuring child's
// CPU included).
//   fscope_bench_gap [file count = 100000] [runs = 3]

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FixtureTree.h"
#include "engine/Folioscope.h"
#include "gap/GapExplanation.h"

using namespace fscope;

namespace {
// Sums user and system time of this process and of its children that have been waited for, so a
// child started during the explanation counts once it has ended.
double CpuSeconds() {
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage usage;
        getrusage(who, &usage);
        seconds += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

// Takes its argument by value so sorting leaves the caller's vector alone. For an even count it
// picks the upper middle value: of four values, the third smallest.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The scan runs once and is timed once. The explanation then runs `runs` times over the same
// report. Only the last result is kept to decide between the failure reason and the printed note.
void Measure(const std::string& label, const std::string& folder, int runs) {
    using Clock = std::chrono::steady_clock;
    TFolioscope report;
    const auto scanStart = Clock::now();
    report.Scan(folder);
    const double scanWall = std::chrono::duration<double>(Clock::now() - scanStart).count();
    std::vector<double> wall, cpu;
    TGapExplanation explanation;
    for (int run = 0; run < runs; ++run) {
        const double cpuStart = CpuSeconds();
        const auto start = Clock::now();
        explanation = ExplainGap(report);
        wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        cpu.push_back(CpuSeconds() - cpuStart);
    }
    if (!explanation.ok) {
        std::printf("%-28s not explained: %s\n", label.c_str(), explanation.reason.c_str());
        return;
    }
    const TGapRow* found = explanation.Row(TGapPart::FoundByScan);
    std::printf("%-28s scan %7.3f s   explanation %7.3f s wall %7.3f s CPU   (%s)\n", label.c_str(),
                scanWall, Median(wall), Median(cpu), found->note.c_str());
}

// A fresh ext4 image mounted on a loop device, removed when the object goes.
class TImage {
public:
    // mkdtemp fills in the X's. If it fails, dir_ stays empty and nothing is made. The shell chain
    // stops at its first failing step, so mountPoint_ is set only when the directory, image, file
    // system and mount all succeeded.
    explicit TImage(int megabytes) {
        char dir[] = "/tmp/fscope-bench-gap-XXXXXX";
        if (!mkdtemp(dir)) return;
        dir_ = dir;
        const std::string image = dir_ + "/fs.img", mnt = dir_ + "/mnt";
        const std::string command =
            "mkdir '" + mnt + "' && truncate -s " + std::to_string(megabytes) + "M '" + image +
            "' && mkfs.ext4 -q -m 5 '" + image + "' && mount -o loop '" + image + "' '" + mnt + "'";
        if (std::system(command.c_str()) == 0) mountPoint_ = mnt;
    }
    // The lazy detach unmounts even if the file system is still busy, before the folder holding
    // the image and mount point is removed.
    ~TImage() {
        if (!mountPoint_.empty()) umount2(mountPoint_.c_str(), MNT_DETACH);
        if (!dir_.empty() && std::system(("rm -rf '" + dir_ + "'").c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
    }
    const std::string& MountPoint() const { return mountPoint_; }

private:
    std::string dir_, mountPoint_;
};
}  // namespace

int main(int argc, char* argv[]) {
    const uint64_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // Mounting needs root, so other users skip the image but still get the root file system
    // figures.
    if (geteuid() == 0) {
        TImage image(2048);
        if (!image.MountPoint().empty()) {
            bench::GenerateFixtureTree(image.MountPoint() + "/tree", files, 1);
            // Pending writes to the image are flushed before its scan starts.
            sync();
            Measure("ext4 image, " + std::to_string(files) + " files", image.MountPoint() + "/",
                    runs);
        } else {
            std::printf("ext4 image: could not be made or mounted\n");
        }
    } else {
        std::printf("ext4 image: skipped (mounting needs root)\n");
    }
    Measure("root file system", "/", runs);
    return 0;
}
