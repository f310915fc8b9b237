/*
 * Starts child processes through Spawn, which joins the arguments and the merged environment into
 * one posix_spawnp call. RunProgram connects the child to three pipes, serves them in a single
 * poll loop and then waits for the exit status. StartProgram puts the streams on /dev/null and
 * returns the child's id at once, leaving the wait to its caller. Both throw when the spawn call
 * reports an error.
 */
#include "tests/cli/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char **environ;

namespace quillet::testing {
namespace {

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        // Close-on-exec keeps these descriptors out of children, including those another thread
        // starts meanwhile; adddup2 makes copies without the flag. A child holding the write end
        // of its own input would never see that input end.
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        read = fds[0];
        write = fds[1];
    }
};

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string> &changes) {
    std::vector<std::string> merged;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        // Dropping inherited entries that are about to be set keeps a changed name from standing
        // twice.
        if (changes.count(name) == 0) merged.push_back(text);
    }
    for (const auto &[name, value] : changes) merged.push_back(name + "=" + value);
    return merged;
}

// The pointers lead into the strings' own buffers, so texts must outlive them unchanged; the null
// ends the list.
std::vector<char *> Pointers(std::vector<std::string> &texts) {
    std::vector<char *> pointers;
    for (std::string &text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `command` with the environment changed as given: posix_spawnp's result.
int Spawn(const std::vector<std::string> &command,
          const std::map<std::string, std::string> &environment,
          const posix_spawn_file_actions_t &actions, pid_t &child) {
    std::vector<std::string> arguments = command;
    std::vector<std::string> variables = MergedEnvironment(environment);
    std::vector<char *> argv = Pointers(arguments);
    std::vector<char *> envp = Pointers(variables);
    return posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string> &command, const std::string &input,
                         const std::map<std::string, std::string> &environment) {
    // A program that stops reading its input must not end the test.
    signal(SIGPIPE, SIG_IGN);
    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);

    pid_t child = 0;
    const int spawned = Spawn(command, environment, actions, child);
    posix_spawn_file_actions_destroy(&actions);
    close(in.read);
    // Were out.write or err.write left open here, the reads below would never see the end of the
    // output.
    close(out.write);
    close(err.write);
    if (spawned != 0) {
        close(in.write);
        close(out.read);
        close(err.read);
        throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(spawned));
    }

    ProgramResult result;
    size_t written = 0;
    if (input.empty()) {
        close(in.write);
        in.write = -1;
    } else {
        // A blocking write of a large input could wait for a child that is itself waiting for its
        // output to be read.
        fcntl(in.write, F_SETFL, O_NONBLOCK);
    }
    int openOutputs = 2;
    while (openOutputs > 0 || in.write >= 0) {
        // poll skips negative descriptors, so a stream set to -1 drops out.
        pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        std::string *sinks[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
            // A hang-up counts as ready, because the read that then gives 0 is what closes the
            // stream.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            char buffer[65536];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else {
                close(fds[i].fd);
                (i == 0 ? out.read : err.read) = -1;
                --openOutputs;
            }
        }
        if (in.write >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t put = write(in.write, input.data() + written, input.size() - written);
            if (put > 0) written += static_cast<size_t>(put);
            // With 100000 bytes and a first put of 65536, the next write sends the 34464 left. A
            // failed write, as when the child has closed its input, drops the rest while the
            // output is still collected.
            if (put < 0 || written == input.size()) {
                close(in.write);
                in.write = -1;
            }
        }
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

bool IconvFindsValidUtf8(const std::string &text) {
    return RunProgram({"iconv", "-f", "UTF-8", "-t", "UTF-8"}, text).exitStatus == 0;
}


pid_t StartProgram(const std::vector<std::string> &command,
                   const std::map<std::string, std::string> &environment) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_RDWR lets one call serve input and outputs alike.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    pid_t child = 0;
    const int spawned = Spawn(command, environment, actions, child);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(spawned));
    return child;
}

}  // namespace quillet::testing
