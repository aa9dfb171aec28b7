/*
 * Runs a throwaway PostgreSQL server for tests. The constructor finds the newest installed server,
 * makes a temporary folder, and uses RunTool to run initdb and pg_ctl there, recording the first
 * problem in failure_. Started() is just failure_ being empty. Query and CreateDatabase connect
 * through ConnInfo to the socket in that folder. The destructor stops the server and removes the
 * folder unless something failed, so the logs stay for reading.
 */
#include "support/TempPostgres.h"

#include <fcntl.h>
#include <glob.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "common/RunAsNobody.h"
#include "support/TempTree.h"

namespace fscope::test {

namespace {

constexpr const char* kPort = "5433";  // any: the socket lies in the server's own folder
constexpr uid_t kServerAccount = 65534;

// The bin folder of the newest installed server ("" when none): /usr/lib/postgresql/N/bin/.
std::string ServerBinFolder() {
    glob_t found{};
    std::string bin;
    if (::glob("/usr/lib/postgresql/*/bin/pg_ctl", 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            const std::string path = found.gl_pathv[i];
            // Cuts the six characters of "pg_ctl", leaving the folder with its trailing '/'.
            const std::string folder = path.substr(0, path.size() - 6);
            // Versions compare by number: 9.6 before 15.
            auto version = [](const std::string& f) {
                // atof reads the leading number and stops at the next '/':
                // "/usr/lib/postgresql/15/bin/" gives 15, and "/usr/lib/postgresql/9.6/bin/" gives
                // 9.6.
                return std::atof(f.c_str() + std::string("/usr/lib/postgresql/").size());
            };
            if (bin.empty() || version(folder) > version(bin)) bin = folder;
        }
    }
    ::globfree(&found);
    return bin;
}

}  // namespace

TempPostgres::TempPostgres() : bin_(ServerBinFolder()) {
    if (bin_.empty()) {
        failure_ =
            "no PostgreSQL server installed (/usr/lib/postgresql/*/bin; Debian's "
            "postgresql package)";
        return;
    }
    std::string tmpl = "/tmp/fscope-pg-XXXXXX";
    // mkdtemp replaces the XXXXXX in tmpl itself, so tmpl then holds the created folder's name.
    if (!::mkdtemp(tmpl.data())) {
        failure_ = "mkdtemp failed";
        return;
    }
    folder_ = tmpl + "/";
    // Only as root is the folder handed over, because the server refuses root and its tools must
    // be able to write in a folder owned by the server's account.
    if (::geteuid() == 0 && ::chown(folder_.c_str(), kServerAccount, kServerAccount) != 0) {
        failure_ = "cannot hand " + folder_ + " to the server's account";
        return;
    }
    // The superuser fscope with trust authentication matches ConnInfo, which gives no password.
    // pg_ctl runs only when initdb succeeded, and -w makes it wait until the server is up. An
    // empty listen_addresses keeps it off TCP, and -k puts the socket in the folder.
    if (!RunTool("initdb", {"-D", folder_ + "data", "-A", "trust", "-U", "fscope", "-E", "UTF8",
                            "--no-sync", "--no-locale"}) ||
        !RunTool("pg_ctl", {"-D", folder_ + "data", "-l", folder_ + "server.log", "-w", "-o",
                            "-k " + folder_ + " -c listen_addresses= -p " + kPort +
                                " -c fsync=off -c max_connections=60",
                            "start"}))
        failure_ = "the test's server did not start; see " + folder_ + "tool.log and " + folder_ +
                   "server.log";
}

TempPostgres::~TempPostgres() {
    if (folder_.empty()) return;
    // Immediate mode skips a clean shutdown, and -w waits until the server has stopped before its
    // folder is removed.
    RunTool("pg_ctl", {"-D", folder_ + "data", "-m", "immediate", "-w", "stop"});
    // A failed server keeps its folder, so the tool.log and server.log named in the failure
    // message can still be read.
    if (failure_.empty()) RemoveTree(folder_);
}

bool TempPostgres::RunTool(const std::string& tool, const std::vector<std::string>& args) {
    const std::string program = bin_ + tool, log = folder_ + "tool.log";
    auto run = [&] {
        // Append mode lets initdb, pg_ctl start and pg_ctl stop add to one log. Exit code 124
        // marks a log that could not be set up, and 127 a program that could not be executed.
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) return 124;
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        return 127;
    };
    // As root the tool runs through RunAsNobody, and only a result of 0 counts as success.
    if (::geteuid() == 0) return RunAsNobody(run) == 0;
    const pid_t child = ::fork();
    // The child leaves with _exit, so it never returns into the parent's code or runs its exit
    // handlers.
    if (child == 0) ::_exit(run());
    int status = 0;
    // True only when the fork worked and the child exited normally with status 0; a failed fork or
    // a child killed by a signal gives false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::string TempPostgres::ConnInfo(const std::string& database) const {
    return "host=" + folder_ + " port=" + kPort + " user=fscope dbname=" + database;
}

std::string TempPostgres::Query(const std::string& database, const std::string& sql,
                                int64_t* value) const {
    // The deleters close the connection and result on every return path; each returned message is
    // copied into the std::string result before they run.
    std::unique_ptr<PGconn, void (*)(PGconn*)> conn(PQconnectdb(ConnInfo(database).c_str()),
                                                    PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) return PQerrorMessage(conn.get());
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(conn.get(), sql.c_str()), PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return PQresultErrorMessage(result.get());
    // Only the first column of the first row is read. atoll gives 0 for text that is no number,
    // and value stays untouched when there are no rows.
    if (value && PQntuples(result.get()) > 0) *value = std::atoll(PQgetvalue(result.get(), 0, 0));
    return "";
}

bool TempPostgres::CreateDatabase(const std::string& name) {
    // Runs on the postgres database, which initdb creates. A failure is stored in failure_, so
    // Started() turns false and the destructor keeps the folder.
    const std::string why = Query("postgres", "CREATE DATABASE " + name);
    if (!why.empty()) failure_ = why;
    return why.empty();
}

}  // namespace fscope::test
