// The settings store reader on any file content: a failed load changes nothing; a good one gives
// a store text that loads back to the same values.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "FuzzSupport.h"
#include "common/Options.h"

using namespace fscope;
using namespace fscope::fuzz;

namespace {
// Loads `bytes` as the store of one scratch folder, rewritten in place for every input: making
// and removing a folder per input cost milliseconds of file-system journal each. The settings
// library keeps a parsed store per path until the file's size or time changes, so every input
// gets a modification time of its own. The store is written plainly: the program's own atomic
// save syncs to the disk, which would cost more than the whole load.
// Writes `bytes` over the file's old contents and cuts it to their length: truncating to nothing
// first makes ext4 flush the file's data at close (its guard for files replaced that way).
void Rewrite(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    Require(fd >= 0, "cannot open the scratch store");
    const auto written = ::pwrite(fd, bytes.data(), bytes.size(), 0);
    Require(written == static_cast<ssize_t>(bytes.size()), "short write");
    Require(::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0, "cannot cut the scratch store");
    ::close(fd);
}

bool LoadFrom(std::string_view bytes, TOptions& options, std::string& error) {
    static const std::string folder = [] {
        const std::string made = ScratchFolder() + "store";
        std::filesystem::create_directory(made);
        return made;
    }();
    static long run = 0;
    const std::string path = SettingsFilePath(folder);
    Rewrite(path, bytes);
    ++run;
    const struct timespec times[2] = {{run, 0}, {run, 0}};
    Require(::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0, "cannot date the scratch store");
    return LoadSettings(options, folder, error);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TOptions options = DefaultOptions();
    const std::string before = SettingsText(options);
    std::string error;
    if (!LoadFrom(std::string_view(reinterpret_cast<const char*>(data), size), options, error)) {
        Require(!error.empty(), "a failed load without a message");
        Require(SettingsText(options) == before, "a failed load changed the settings");
        return 0;
    }
    const std::string saved = SettingsText(options);
    TOptions again = DefaultOptions();
    Require(LoadFrom(saved, again, error), "the program's own store does not load");
    Require(SettingsText(again) == saved, "a saved store reads back differently");
    return 0;
}
