#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildInput.h"

extern char** environ;

// Runs a program of the build as the player would, for the end-to-end tests of the command
// line: its standard output and error together, and its exit status.
namespace tavrin::test {

struct RunResult {
    int status = -1;     // the exit status; -1 when it could not start or did not exit
    std::string output;  // standard output and error together
    int pid = -1;        // the child's process id, for files it names after itself
};

// Runs `args` (args[0] is the program's path) with `input` on its standard input, in this
// process's environment or, when given, in `environment` ("NAME=value" entries) alone.
inline RunResult RunWithInput(std::vector<std::string> args, const std::string& input,
                              const std::vector<std::string>* environment = nullptr) {
    RunResult result;
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        return result;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> entries = environment ? *environment : std::vector<std::string>{};
    std::vector<char*> envp;
    for (std::string& entry : entries) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    const DefaultSignalsForChild attributes;
    int spawned = posix_spawn(&pid, argv[0], &actions, attributes.Get(), argv.data(),
                              environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (spawned == 0) {
        // A launcher that refuses before it reads its input closes the pipe: no fault here.
        IgnoreBrokenPipes();
        EXPECT_NE(WriteToChild(in[1], input), ChildInput::kFailed);
    }
    close(in[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    if (spawned == 0) {
        result.pid = pid;
    }
    return result;
}

}  // namespace tavrin::test
