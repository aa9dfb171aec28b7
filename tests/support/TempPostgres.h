#pragma once
// A PostgreSQL server of a test's own: initdb in a temporary folder (as the unprivileged
// account 65534 when the test runs as root, since the server refuses root), started by pg_ctl
// on a unix socket in that folder only (no TCP), stopped and removed with the object. Tests
// connect only through ConnInfo, so they never reach a server they did not start.

#include <cstdint>
#include <string>
#include <vector>

namespace fscope::test {

class TempPostgres {
public:
    // Starts the server; Started() says whether it runs, Failure() why not.
    TempPostgres();
    ~TempPostgres();
    TempPostgres(const TempPostgres&) = delete;
    TempPostgres& operator=(const TempPostgres&) = delete;

    bool Started() const { return failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    // A connection string to the database `database` of this server.
    std::string ConnInfo(const std::string& database = "postgres") const;
    // Creates the empty database `name`; false with Failure() set when that fails.
    bool CreateDatabase(const std::string& name);
    // Runs `sql` on `database`, its first column of the first row (a number) in `value` when
    // it returns rows; the server's message when it fails, else "".
    std::string Query(const std::string& database, const std::string& sql,
                      int64_t* value = nullptr) const;

private:
    // Runs a server program of the installed PostgreSQL as the server's account.
    bool RunTool(const std::string& tool, const std::vector<std::string>& args);
    std::string folder_;  // ending in '/'
    std::string bin_;     // the folder of initdb and pg_ctl, ending in '/'
    std::string failure_;
};

}  // namespace fscope::test
