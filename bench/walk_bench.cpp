// The block walk called directly: time and EditorControl calls per block
// line, over the editor model (what the terminal editor costs), over the
// streaming host reading the text from memory and writing to /dev/null
// (what quillet-edit's walk costs, without its input and output), and over
// the arithmetic host (what the walk itself costs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_hosts.h"
#include "bench/bench_text.h"
#include "commenting/block_walk.h"
#include "editor/hosting/editor_service.h"
#include "editor/hosting/plugin_call_scope.h"
#include "editor/streaming/stream_editor.h"
#include "tests/streaming/text_source.h"

namespace quillet::bench {
namespace {

using Clock = std::chrono::steady_clock;
using editor::Block;
using editor::BlockKind;

const CommentKind kLineKind{"//", "", CommentStyle::Line};
const CommentKind kPairedKind{"/*", "*/", CommentStyle::Paired};

// Every block covers columns 4..12 of its lines (a stream block starts at
// column 4 of its first line and ends at column 12 of its last).
constexpr int kFirstColumn = 4;
constexpr int kLastColumn = 12;
constexpr int kArithmeticLineLength = 40;
// Undo keeps the arena's copies of edited lines; a reload frees them.
constexpr int64_t kReloadAfterLines = 4'000'000;

struct WalkCase {
    const CommentKind *kind;
    BlockKind block;
    int textLines;
    int blockLines;
    int firstLine;
    bool utf8 = false;  // lines that end in non-ASCII characters
};

void ReportPerLine(benchmark::State &state, int blockLines, int64_t calls) {
    state.SetItemsProcessed(state.iterations() * blockLines);
    state.counters["time/line"] = benchmark::Counter(
        blockLines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["calls/line"] = benchmark::Counter(
        static_cast<double>(calls) / blockLines, benchmark::Counter::kAvgIterations);
}

Block BlockOf(const WalkCase &walk) {
    return {walk.block, walk.firstLine, kFirstColumn, walk.firstLine + walk.blockLines - 1,
            kLastColumn};
}

// The first block line carries the begin marker where the block starts.
bool BeganAtBlockStart(const editor::EditorModel &model, const WalkCase &walk) {
    const std::string_view marker = walk.kind->BeginMarker;
    return model.LineText(walk.firstLine).substr(kFirstColumn, marker.size()) == marker;
}

// Each iteration comments the fresh block inside an undo group (as an editor
// makes the plug-in's change one step); only the walk is timed, the undo that
// restores the text is not.
void WalkOverModel(benchmark::State &state, const WalkCase &walk) {
    const std::string &text = SharedCodeLikeText(walk.textLines, walk.utf8);
    editor::EditorModel model;
    const Block block = BlockOf(walk);
    const auto load = [&] { return model.LoadBytes(text) && model.SetBlock(block); };
    if (!load()) {
        state.SkipWithError("the text or block did not load");
        return;
    }
    ServeModel(&model);
    BindPlugin(&ModelControl);

    EditorCalls = 0;
    int64_t linesSinceLoad = 0;
    bool checked = false;
    for (auto _ : state) {
        model.BeginUndoGroup();
        const Clock::time_point start = Clock::now();
        CommentSelectedBlock(walk.kind);
        const Clock::time_point stop = Clock::now();
        model.EndUndoGroup();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (!checked && !BeganAtBlockStart(model, walk)) {
            state.SkipWithError("the walk left the block uncommented");
            break;
        }
        checked = true;
        model.Undo();
        linesSinceLoad += walk.blockLines;
        if (linesSinceLoad >= kReloadAfterLines) {
            load();
            linesSinceLoad = 0;
        }
    }
    ReportPerLine(state, walk.blockLines, EditorCalls);
}

void WalkOverArithmetic(benchmark::State &state, const WalkCase &walk) {
    const Block block = BlockOf(walk);
    ServeArithmeticText({walk.textLines, kArithmeticLineLength, walk.block == BlockKind::Column,
                         block.startLine, block.startColumn, block.endLine, block.endColumn});
    BindPlugin(&ArithmeticControl);
    EditorCalls = 0;
    for (auto _ : state) CommentSelectedBlock(walk.kind);
    ReportPerLine(state, walk.blockLines, EditorCalls);
}

int HOSTAPI StreamControl(int command, void *param) {
    ++EditorCalls;
    return hosting::ServeEditorControl(command, param);
}

// Each iteration streams the whole text: the lines before and after the
// block are read and written too.
void WalkOverStream(benchmark::State &state, const WalkCase &walk) {
    const std::string &text = SharedCodeLikeText(walk.textLines, walk.utf8);
    std::FILE *out = std::fopen("/dev/null", "w");
    if (out == nullptr) {
        state.SkipWithError("/dev/null did not open");
        return;
    }
    BindPlugin(&StreamControl);
    EditorCalls = 0;
    for (auto _ : state) {
        testing::TextSource source(text);
        streaming::LineReader reader(source);
        // The lines and the empty one after the last line break.
        streaming::StreamEditor editor(reader, out, walk.textLines + 1, text::kDefaultTabSize);
        editor.SetBlock(BlockOf(walk));
        hosting::PluginCallScope scope(editor);
        CommentSelectedBlock(walk.kind);
        if (!editor.Finish()) {
            state.SkipWithError("writing to /dev/null failed");
            break;
        }
    }
    std::fclose(out);
    ReportPerLine(state, walk.blockLines, EditorCalls);
}

// What one clock read adds to a manually timed region: subtract it from
// the model figures of the smallest blocks.
void EmptyTimedRegion(benchmark::State &state) {
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::ClobberMemory();
        const Clock::time_point stop = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}

const char *StyleName(const CommentKind *kind) { return kind == &kLineKind ? "Line" : "Paired"; }
const char *BlockName(BlockKind block) { return block == BlockKind::Column ? "Column" : "Stream"; }
benchmark::TimeUnit UnitFor(int lines) {
    return lines >= 100'000 ? benchmark::kMillisecond
           : lines >= 1'000 ? benchmark::kMicrosecond
                            : benchmark::kNanosecond;
}

enum class Host { Model, Stream, Arithmetic };

const char *HostName(Host host) {
    switch (host) {
    case Host::Model: return "Model";
    case Host::Stream: return "Stream";
    case Host::Arithmetic: break;
    }
    return "Arithmetic";
}

void Register(const std::string &name, Host host, const WalkCase &walk, int unitLines) {
    benchmark::internal::Benchmark *registered = benchmark::RegisterBenchmark(
        name.c_str(), [host, walk](benchmark::State &state) {
            switch (host) {
            case Host::Model: return WalkOverModel(state, walk);
            case Host::Stream: return WalkOverStream(state, walk);
            case Host::Arithmetic: return WalkOverArithmetic(state, walk);
            }
        });
    registered->Unit(UnitFor(unitLines));
    if (host == Host::Model) registered->UseManualTime();
}

bool RegisterWalks() {
    const CommentKind *const kinds[] = {&kLineKind, &kPairedKind};
    for (const Host host : {Host::Model, Host::Stream, Host::Arithmetic}) {
        const std::string name = HostName(host);
        for (const CommentKind *kind : kinds)
            for (const BlockKind block : {BlockKind::Stream, BlockKind::Column})
                for (const int lines : {1, 1'000, 100'000, 1'000'000}) {
                    // One line after the block, where the walk stops.
                    const WalkCase walk{kind, block, lines + 1, lines, 0};
                    Register("Walk/" + name + "/" + StyleName(kind) + "/" + BlockName(block) +
                                 "/lines:" + std::to_string(lines),
                             host, walk, lines);
                }
        // Lines that are not plain ASCII: what mapping characters costs.
        if (host != Host::Arithmetic) {
            for (const CommentKind *kind : kinds)
                for (const BlockKind block : {BlockKind::Stream, BlockKind::Column}) {
                    const WalkCase walk{kind, block, 100'001, 100'000, 0, true};
                    Register("Walk/" + name + "Utf8/" + std::string(StyleName(kind)) + "/" +
                                 BlockName(block) + "/lines:100000",
                             host, walk, 100'000);
                }
        }
        // One line in the middle of a short and of a long text.
        for (const CommentKind *kind : kinds)
            for (const int textLines : {10, 1'000'000}) {
                const WalkCase walk{kind, BlockKind::Stream, textLines, 1, textLines / 2};
                Register("OneLineBlock/" + name + "/" + StyleName(kind) +
                             "/text:" + std::to_string(textLines),
                         host, walk, 1);
            }
    }
    benchmark::RegisterBenchmark("ClockRead/EmptyTimedRegion", EmptyTimedRegion)
        ->UseManualTime()
        ->Unit(benchmark::kNanosecond);
    return true;
}

const bool kWalksRegistered = RegisterWalks();

}  // namespace
}  // namespace quillet::bench
