#pragma once
// Runs the real qv700 program (QV700_CLI_PATH) with arguments that never pass
// through a shell unquoted: its status, standard output and standard error;
// or starts it without waiting, to stop, kill or go on with it.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestDataRoot.h"

namespace qv700test {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuote(const std::string& arg)
{
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A store's history (HISTORY.db and the files beside it): tests compare a
// history by what `qv700 history list` shows of it, not by its bytes.
inline bool IsHistoryFile(const std::filesystem::path& path)
{
    return path.filename().string().rfind("HISTORY.", 0) == 0;
}

// A `history list` without its time column (the second), which differs
// between two runs of the same change.
inline std::string WithoutTimes(const std::string& listing)
{
    std::string text;
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        end = end == std::string::npos ? listing.size() : end + 1;
        const std::string line = listing.substr(at, end - at);
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        text += second == std::string::npos ? line : line.substr(0, first) + line.substr(second);
        at = end;
    }
    return text;
}

// Standard error goes through `errFile`.
inline CliResult runCli(const std::string& program, const std::vector<std::string>& args,
                        const std::filesystem::path& errFile)
{
    std::string command = shellQuote(program);
    for (const auto& a : args)
        command += " " + shellQuote(a);
    command += " 2>" + shellQuote(errFile.string());
    CliResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.out.append(buffer, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readFile(errFile);
    return r;
}

// Starts `program` with `args` without waiting for it: its standard output
// thrown away, its standard error into `errFile` (else thrown away), and
// `env` ("NAME=value") in its environment besides this program's, for it
// alone. Answers its process id.
inline pid_t StartCli(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {}, const std::filesystem::path& errFile = {})
{
    // Everything the child needs is made before the fork.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string e = *entry;
        const std::string name = e.substr(0, e.find('=') + 1);
        if (std::none_of(env.begin(), env.end(), [&name](const std::string& x) { return x.rfind(name, 0) == 0; }))
            environment.push_back(e);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const int out = open("/dev/null", O_WRONLY);
    const int err = errFile.empty() ? out : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(err, 2);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    if (err != out)
        close(err);
    return pid;
}

// Waits for a run StartCli started: its exit status, or 128 + the signal that
// ended it. With `stopped` it also comes back when the run stops (at the test
// fault point QV700_TEST_POINT=stop:N), answering -1 with *stopped true; the
// run then waits for SIGCONT or SIGKILL.
inline int WaitCli(pid_t pid, bool* stopped = nullptr)
{
    int status = 0;
    if (waitpid(pid, &status, stopped ? WUNTRACED : 0) != pid)
        return -1;
    if (stopped)
        *stopped = WIFSTOPPED(status);
    if (WIFSTOPPED(status))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Kills a run StartCli started (running or stopped) and waits for its end.
inline void KillCli(pid_t pid)
{
    kill(pid, SIGKILL);
    WaitCli(pid);
}

}  // namespace qv700test
