// What the terminal editor does with a large file, without the drawing:
// opening it (read whole into memory, as the editor reads), the plug-in's
// command over the whole file through the hosting layer with the undo
// history on (F11), the same with the history off, and undoing it. The
// plug-in is the built quillet.so; the default markers apply (the registry
// stand-in points at an empty folder). Between F11's runs, cat copies the
// same file to a file beside it, so that F11 and the time it is held to
// meet the machine in the same spell.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/bench_text.h"
#include "editor/app/io/bounded_read.h"
#include "editor/hosting/plugin_host.h"

namespace quillet::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 1'000'000;

// Chooses the first menu item, as Enter on the kind menu does.
class FirstItem : public hosting::HostUi {
public:
    int Menu(const hosting::MenuRequest &) override { return 0; }
    int Dialog(hosting::DialogRequest &) override { return -1; }
};

// The text as a file in memory-backed storage, and the loaded plug-in.
struct Setting {
    std::string folder;
    std::string file;
    hosting::PluginHost *host = nullptr;

    Setting() {
        char pattern[] = "/dev/shm/quillet-bench-XXXXXX";
        char pattern2[] = "/tmp/quillet-bench-XXXXXX";
        const char *made = mkdtemp(pattern);
        if (made == nullptr) made = mkdtemp(pattern2);
        folder = made != nullptr ? made : ".";
        setenv("QUILLET_REGISTRY", (folder + "/registry.reg").c_str(), 1);
        file = folder + "/code.txt";
        std::ofstream(file, std::ios::binary) << SharedCodeLikeText(kLines);
        host = new hosting::PluginHost(QUILLET_PLUGIN_PATH);
    }
    ~Setting() {
        delete host;
        std::remove(file.c_str());
        std::remove((folder + "/cat-output.txt").c_str());
        std::remove((folder + "/registry.reg").c_str());
        rmdir(folder.c_str());
    }
};

Setting &Shared() {
    static Setting setting;
    return setting;
}

editor::EditorModel Opened() {
    editor::EditorModel model;
    model.LoadBuffer(app::ReadInput(Shared().file));
    return model;
}

bool SelectAll(editor::EditorModel &model) {
    return model.SetBlock({editor::BlockKind::Stream, 0, 0, model.LineCount() - 1, 0});
}

void Open(benchmark::State &state) {
    Shared();
    for (auto _ : state) {
        editor::EditorModel model = Opened();
        benchmark::DoNotOptimize(model.LineCount());
    }
}

// The seconds the system's cat takes to copy the file to a file beside it,
// truncated first as the shell's `>` does; negative when it cannot be run.
double CatSeconds() {
    const std::string output = Shared().folder + "/cat-output.txt";
    const Clock::time_point start = Clock::now();
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    std::string name = "cat";
    std::string file = Shared().file;
    char *arguments[] = {name.data(), file.data(), nullptr};
    pid_t child = -1;
    const bool spawned = posix_spawnp(&child, "cat", &actions, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    int status = 0;
    if (!spawned || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// F11 and "//" over every line; the model opened afresh each time (untimed),
// and cat timed after each run: `cat_ms` is its mean, `to_cat` the F11 runs'
// time over cat's.
void CommandOverWholeFile(benchmark::State &state, bool undo) {
    FirstItem ui;
    double commandSeconds = 0;
    double catSeconds = 0;
    for (auto _ : state) {
        editor::EditorModel model = Opened();
        model.SetUndoEnabled(undo);
        SelectAll(model);
        const Clock::time_point start = Clock::now();
        Shared().host->OpenFromEditor(model, ui, 0);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (model.LineText(0).substr(0, 2) != "//") state.SkipWithError("nothing was commented");
        const double cat = CatSeconds();
        if (cat < 0) state.SkipWithError("cat could not copy the file");
        commandSeconds += seconds;
        catSeconds += cat;
    }
    if (catSeconds > 0) {
        state.counters["cat_ms"] =
            benchmark::Counter(catSeconds * 1e3, benchmark::Counter::kAvgIterations);
        state.counters["to_cat"] = commandSeconds / catSeconds;
    }
}

void UndoOfCommand(benchmark::State &state) {
    FirstItem ui;
    for (auto _ : state) {
        editor::EditorModel model = Opened();
        SelectAll(model);
        Shared().host->OpenFromEditor(model, ui, 0);
        const Clock::time_point start = Clock::now();
        model.Undo();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (model.Modified()) state.SkipWithError("undo left the text changed");
    }
}

BENCHMARK(Open)->Name("Interactive/Open/lines:1000000")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(CommandOverWholeFile, f11, true)
    ->Name("Interactive/F11/lines:1000000")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(CommandOverWholeFile, no_undo, false)
    ->Name("Interactive/F11WithoutUndo/lines:1000000")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(UndoOfCommand)
    ->Name("Interactive/Undo/lines:1000000")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace quillet::bench
