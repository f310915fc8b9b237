#pragma once
// Runs a program as a black box: arguments, standard input and environment
// in; exit status, standard output and standard error out.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace quillet::testing {

struct ProgramResult {
    int exitStatus = -1;  // 128 + signal when killed by one
    std::string out;
    std::string err;
};

// `environment` adds or replaces variables of this process's environment.
ProgramResult RunProgram(const std::vector<std::string> &command, const std::string &input = {},
                         const std::map<std::string, std::string> &environment = {});

// Starts a program with its standard streams on /dev/null and does not wait:
// the caller waits for (or kills) the child it gives.
pid_t StartProgram(const std::vector<std::string> &command,
                   const std::map<std::string, std::string> &environment = {});

// Whether iconv takes the text as UTF-8: a check that owes nothing to the
// editor's own code.
bool IconvFindsValidUtf8(const std::string &text);

}  // namespace quillet::testing
