// The editor's search over a text of 1,000,000 lines: a needle found only
// on the last line (every line is scanned), forward and backward, with and
// without case.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_text.h"
#include "editor/app/tui/text_search.h"
#include "editor/model/editor_model.h"

namespace quillet::bench {
namespace {

constexpr int kLines = 1'000'000;

const editor::EditorModel &LargeText() {
    static const editor::EditorModel model = [] {
        std::string text = CodeLikeText(kLines - 1);
        text += "    needle_at_the_end();\n";
        editor::EditorModel loaded;
        loaded.LoadBytes(text);
        return loaded;
    }();
    return model;
}

void BM_SearchWholeText(benchmark::State &state) {
    const editor::EditorModel &model = LargeText();
    app::tui::SearchOptions options;
    options.caseSensitive = state.range(0) != 0;
    options.reverse = state.range(1) != 0;
    // Forward from the first line; backward from the start of the last,
    // round the start of the text: either way the match is the last line
    // reached.
    const editor::TextPosition from =
        options.reverse ? editor::TextPosition{kLines - 1, 0} : editor::TextPosition{0, 0};
    const std::string needle = options.caseSensitive ? "needle_at" : "NEEDLE_AT";
    for (auto _ : state) {
        const auto match = app::tui::FindText(model, needle, from, options);
        if (!match || match->at.line != kLines - 1)
            state.SkipWithError("no match on the last line");
        benchmark::DoNotOptimize(match);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SearchWholeText)
    ->ArgNames({"case", "reverse"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench
