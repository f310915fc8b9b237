#pragma once
// Runs the built quillet-edit with settings of the test's own (a fresh hive
// file) and the plug-in beside it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/cli/program_run.h"
#include "tests/cli/scratch_folder.h"

namespace quillet::testing {

class QuilletEdit : public ::testing::Test {
protected:
    ProgramResult Edit(const std::vector<std::string> &arguments, const std::string &input = {},
                       std::map<std::string, std::string> environment = {}) const {
        std::vector<std::string> command{QUILLET_EDIT_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        environment.try_emplace("QUILLET_REGISTRY", registry());
        environment.try_emplace("QUILLET_PLUGIN", "");
        return RunProgram(command, input, environment);
    }
    // --configure with a --set for each of `settings`.
    ProgramResult ConfigureWith(const std::vector<std::string> &settings) const {
        std::vector<std::string> arguments{"--configure"};
        for (const std::string &setting : settings) {
            arguments.push_back("--set");
            arguments.push_back(setting);
        }
        return Edit(arguments);
    }
    std::string registry() const { return (folder.path() / "registry.reg").string(); }

    ScratchFolder folder;
};

}  // namespace quillet::testing
