// The terminal editor's side of a bracketed paste, without the terminal:
// the pasted bytes split into lines and put into the model as one edit, at
// the end of a line of text. 1 MB on lines of code; one line of 100,000
// characters beside one of 100.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/app/tui/clipboard.h"
#include "editor/model/editor_model.h"

namespace quillet::bench {
namespace {

std::string CodeLines(size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        text += "    if (total > " + std::to_string(i) + ") {\n\ttotal += square(i);\n    }\n";
    }
    return text;
}

void Paste(benchmark::State &state, const std::string &pasted) {
    for (auto _ : state) {
        state.PauseTiming();
        editor::EditorModel model;
        model.LoadBytes("int main(void) {\n}\n");
        model.SetCursor({0, 16});
        state.ResumeTiming();
        benchmark::DoNotOptimize(app::tui::PasteClip(model, app::tui::StreamClipOf(pasted)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pasted.size()));
}

void PasteOneMegabyte(benchmark::State &state) { Paste(state, CodeLines(1'000'000)); }
void PasteLongLine(benchmark::State &state) { Paste(state, std::string(100'000, 'x')); }
void PasteShortLine(benchmark::State &state) { Paste(state, std::string(100, 'x')); }

BENCHMARK(PasteOneMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteLongLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(PasteShortLine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillet::bench
