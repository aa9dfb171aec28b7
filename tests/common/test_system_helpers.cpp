/*
 * Tests file owner lookup, the user's cache folder, terminal discovery and starting a terminal in
 * a folder. Each test changes the environment through TEnv, which restores the old value when the
 * scope ends, so the cases inside one test can override each other. Executable puts small shell
 * scripts on a private PATH so the terminal search sees only known programs. The owner checks need
 * to run as root, because they expect a new file to belong to root and they chown files to other
 * uids.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "common/SystemHelpers.h"
#include "platform/AtomicFile.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::TempTree;

namespace {

// Scans upward from a fixed start to the first uid that has no passwd entry, so a file can be
// given an owner with no account name.
uid_t UidWithoutAccount() {
    uid_t uid = 54321;
    while (::getpwuid(uid)) ++uid;
    return uid;
}

// Sets an environment variable for the scope of a test, restoring the old value afterwards.
class TEnv {
public:
    // The old value is read before the change; a null value unsets the variable instead of setting
    // it.
    TEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was unset before is unset again rather than left empty.
    ~TEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the TEnv; every caller passes a literal.
    const char* name_;
    std::optional<std::string> old_;
};

// The file is made through the tree first so its folders exist, then filled with the script and
// made executable so a PATH lookup can run it.
std::string Executable(TempTree& tree, const std::string& relative, const std::string& script) {
    const std::string path = tree.File(relative);
    WriteFileAtomically(path, "#!/bin/sh\n" + script + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

}  // namespace

TEST(GetFileOwner, AccountsHostAndUnknownUids) {
    TempTree tree;
    const std::string file = tree.File("mine");
    std::string domain = "x", owner = "y";
    // Both outputs start non-empty so the test shows that they are overwritten.
    ASSERT_TRUE(GetFileOwner(file, domain, owner));
    EXPECT_EQ(owner, "root");
    EXPECT_EQ(domain, HostDomainName());
    EXPECT_FALSE(domain.empty());

    const std::string given = tree.File("given");
    ASSERT_EQ(::chown(given.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(GetFileOwner(given, domain, owner));
    EXPECT_EQ(owner, ::getpwuid(65534)->pw_name);

    const uid_t unknown = UidWithoutAccount();
    const std::string orphan = tree.File("orphan");
    ASSERT_EQ(::chown(orphan.c_str(), unknown, 0), 0);
    // An uid with no account makes the call return false, with an empty domain and the numeric uid
    // as the owner.
    EXPECT_FALSE(GetFileOwner(orphan, domain, owner));
    EXPECT_EQ(domain, "");
    EXPECT_EQ(owner, std::to_string(unknown));

    // A link is asked about itself: root's link to the other account's file is root's.
    const std::string link = tree.Link("link", given);
    // lchown changes the link itself, so root owns the link while its target keeps the other uid.
    ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
    ASSERT_TRUE(GetFileOwner(link, domain, owner));
    EXPECT_EQ(owner, "root");
    const std::string dangling = tree.Link("dangling", tree.Path("nothing"));
    // A dangling link still succeeds, because only the link is examined.
    EXPECT_TRUE(GetFileOwner(dangling, domain, owner));

    domain = "kept";
    owner = "kept";
    // A path that cannot be examined leaves both outputs as they were.
    EXPECT_FALSE(GetFileOwner(tree.Path("missing"), domain, owner));
    EXPECT_EQ(domain, "kept");
    EXPECT_EQ(owner, "kept");
}

TEST(GetSpecialFolderPath, InternetCacheIsTheUsersCacheFolder) {
    {
        TEnv cache("XDG_CACHE_HOME", "/somewhere/cache/");
        // The trailing slash of XDG_CACHE_HOME is dropped.
        EXPECT_EQ(GetSpecialFolderPath(CSIDL_INTERNET_CACHE), "/somewhere/cache");
    }
    TEnv cache("XDG_CACHE_HOME", nullptr);
    TEnv home("HOME", "/home/someone");
    // Without XDG_CACHE_HOME the folder is .cache under HOME; any other folder id gives an empty
    // string.
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_INTERNET_CACHE), "/home/someone/.cache");
    EXPECT_EQ(GetSpecialFolderPath(0x05), "");
}

TEST(FindTerminal, EnvironmentThenKnownProgramsInOrder) {
    TempTree tree;
    const std::string konsole = Executable(tree, "bin/konsole", "exit 0");
    const std::string xterm = Executable(tree, "bin/xterm", "exit 0");
    // PATH holds only the tree's bin, so only the scripts made here can be found.
    TEnv path("PATH", tree.Path("bin").c_str());
    {
        TEnv terminal("TERMINAL", nullptr);
        // konsole and xterm both exist, but konsole is chosen because it comes first in the known
        // list.
        EXPECT_EQ(FindTerminal(), std::vector<std::string>{konsole});
    }
    {
        const std::string mine = Executable(tree, "bin/myterm", "exit 0");
        TEnv terminal("TERMINAL", "myterm --hold");
        // TERMINAL is split into a program, found through PATH, and its arguments.
        EXPECT_EQ(FindTerminal(), (std::vector<std::string>{mine, "--hold"}));
    }
    TEnv terminal("TERMINAL", "not-installed");
    // A TERMINAL program that cannot be found falls back to the known list.
    EXPECT_EQ(FindTerminal(), std::vector<std::string>{konsole});
    ::unlink(konsole.c_str());
    ::unlink(xterm.c_str());
    EXPECT_TRUE(FindTerminal().empty());
    std::string error;
    // With no terminal at all, OpenCommandPrompt fails and fills in the error text.
    EXPECT_FALSE(OpenCommandPrompt(tree.Root(), error));
    EXPECT_FALSE(error.empty());
}

TEST(OpenCommandPrompt, StartsTheTerminalInTheFolder) {
    TempTree tree;
    const std::string folder = tree.Folder("work dir");
    const std::string marker = tree.Path("marker");
    Executable(tree, "bin/fake-terminal",
               "pwd > \"$FSCOPE_MARKER.part\" && mv \"$FSCOPE_MARKER.part\" \"$FSCOPE_MARKER\"");
    // /usr/bin and /bin are added so the script can still find mv.
    TEnv path("PATH", (tree.Path("bin") + ":/usr/bin:/bin").c_str());
    // Named by TERMINAL, so a terminal the machine has installed is not started instead.
    TEnv terminal("TERMINAL", "fake-terminal");
    TEnv markerEnv("FSCOPE_MARKER", marker.c_str());

    std::string error;
    EXPECT_FALSE(OpenCommandPrompt(tree.Path("missing"), error));
    ASSERT_TRUE(OpenCommandPrompt(folder, error)) << error;
    struct stat st;
    // The terminal starts without being waited for, so the test polls up to 200 times at 50 ms,
    // about ten seconds.
    for (int i = 0; i < 200 && ::stat(marker.c_str(), &st) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(::stat(marker.c_str(), &st), 0) << "the terminal never ran";
    // Folders from the tree end in a slash, while pwd prints the path without it.
    EXPECT_EQ(ReadWholeFile(marker), folder.substr(0, folder.size() - 1) + "\n");
}
