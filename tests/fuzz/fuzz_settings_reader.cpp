// The settings store reader on any file content: a failed load changes nothing; a good one saves
// a store that loads back to the same values.
#include <filesystem>

#include "FuzzSupport.h"
#include "common/Options.h"
#include "platform/AtomicFile.h"

using namespace fscope;
using namespace fscope::fuzz;

namespace {
// Every stored value of `options`, as the store holds them.
std::string StoredValues(const TOptions& options) {
    const std::string folder = ScratchFolder() + "values";
    SaveSettings(options, folder);
    return ReadWholeFile(SettingsFilePath(folder));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A new folder per input: the settings library caches a store by path and time.
    static unsigned long run = 0;
    const std::string folder = ScratchFolder() + "store" + std::to_string(++run);
    std::filesystem::create_directories(folder);
    WriteWholeFile(SettingsFilePath(folder),
                   std::string_view(reinterpret_cast<const char*>(data), size));
    TOptions options = DefaultOptions();
    const std::string before = StoredValues(options);
    std::string error;
    const bool loaded = LoadSettings(options, folder, error);
    std::filesystem::remove_all(folder);
    if (!loaded) {
        Require(!error.empty(), "a failed load without a message");
        Require(StoredValues(options) == before, "a failed load changed the settings");
        return 0;
    }
    const std::string saved = StoredValues(options);
    const std::string copy = ScratchFolder() + "copy" + std::to_string(run);
    std::filesystem::create_directories(copy);
    WriteWholeFile(SettingsFilePath(copy), saved);
    TOptions again = DefaultOptions();
    Require(LoadSettings(again, copy, error), "the program's own store does not load");
    std::filesystem::remove_all(copy);
    Require(StoredValues(again) == saved, "a saved store reads back differently");
    return 0;
}
