// OpenPlugin and Configure as the host calls them, over the stand-in store
// with its hive in a scratch folder on disk or in memory (/dev/shm). Every
// setting read opens and parses the hive; every save of the eight markers
// is a locked, fsynced rewrite of the whole file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/bench_hive.h"
#include "bench/bench_hosts.h"
#include "bench/bench_text.h"
#include "config/config_dialog.h"
#include "host/open_from.h"
#include "plugin/entry_points.h"

namespace quillet::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSavesPerOk = 8;
constexpr int kDialogEscaped = -1;

std::string FolderOf(const std::string &place) {
    return place == "shm" ? "/dev/shm" : DiskScratchFolder();
}

// Menu item 1 ("//") on a one-line block of a 1,000-line text; `saved`: the
// hive holds the eight markers (as after one "Ok"), else there is no hive.
void OpenFromEditor(benchmark::State &state, const std::string &place, bool saved) {
    ScratchHive hive(FolderOf(place));
    editor::EditorModel model;
    if (!hive.made() || !model.LoadBytes(SharedCodeLikeText(1000)) ||
        !model.SetBlock({editor::BlockKind::Stream, 500, 4, 500, 12})) {
        state.SkipWithError("no scratch hive or text");
        return;
    }
    ServeModel(&model);
    BindPlugin(&ModelControl);
    if (saved) {
        DialogAnswer = kConfigDialogOkRow;
        ::Configure(0);
    }
    MenuAnswer = 0;
    for (auto _ : state) {
        model.BeginUndoGroup();
        const Clock::time_point start = Clock::now();
        ::OpenPlugin(OPEN_EDITOR, 0);
        const Clock::time_point stop = Clock::now();
        model.EndUndoGroup();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (!model.Undo()) {
            state.SkipWithError("OpenPlugin changed nothing");
            break;
        }
    }
}

// The dialog answered with `answer`; the hive already holds the markers, so
// every "Ok" rewrites a file of the same size.
void Configure(benchmark::State &state, const std::string &place, int answer) {
    ScratchHive hive(FolderOf(place));
    if (!hive.made()) {
        state.SkipWithError("no scratch hive");
        return;
    }
    BindPlugin(&ModelControl);
    DialogAnswer = kConfigDialogOkRow;
    ::Configure(0);
    DialogAnswer = answer;
    for (auto _ : state) ::Configure(0);
    if (answer == kConfigDialogOkRow)
        state.counters["time/save"] = benchmark::Counter(
            kSavesPerOk,
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

bool RegisterEntryPoints() {
    for (const std::string place : {"disk", "shm"}) {
        for (const bool saved : {false, true}) {
            const std::string name = std::string("OpenPlugin/hive:") +
                                     (saved ? "saved" : "none") + "/fs:" + place;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [place, saved](benchmark::State &state) {
                                             OpenFromEditor(state, place, saved);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
        for (const int answer : {kConfigDialogOkRow, kDialogEscaped}) {
            const std::string name = std::string("Configure/") +
                                     (answer == kConfigDialogOkRow ? "Ok" : "Cancel") +
                                     "/fs:" + place;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [place, answer](benchmark::State &state) {
                                             Configure(state, place, answer);
                                         })
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
    }
    return true;
}

const bool kEntryPointsRegistered = RegisterEntryPoints();

}  // namespace
}  // namespace quillet::bench
