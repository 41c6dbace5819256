/*
 * Forks a child whose stdout and stderr share one pipe and execs the program by PATH search. The
 * parent collects everything the child writes, then reaps it.
 */
#include "tests/folders/ProcessRunner.h"

#include <sys/wait.h>
#include <unistd.h>

int RunProgram(const std::vector<std::string>& argv, std::string* output)
{
    int fds[2];
    if (argv.empty() || pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    // The parent's write end is closed first, or read never sees end of file. Draining the pipe
    // before waitpid keeps a chatty child from blocking on a full pipe.
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
