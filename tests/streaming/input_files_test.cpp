// The command line's input read in passes: files joined as sed joins them,
// input that cannot be read twice kept aside, and a file that changes
// between the passes said to have changed.
#include "editor/app/cli/input_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "editor/app/command_error.h"
#include "tests/cli/scratch_folder.h"

namespace {

using quillet::app::CommandError;
using quillet::app::InputFiles;
using quillet::testing::ScratchFolder;

// One pass, in reads of `step` bytes.
std::string Pass(InputFiles &input, size_t step = 4096) {
    std::string bytes;
    std::string chunk(step, '\0');
    while (const size_t got = input.Read(chunk.data(), step)) bytes.append(chunk, 0, got);
    return bytes;
}

TEST(InputFiles, JoinsFilesAsSedDoes) {
    ScratchFolder folder;
    struct Case {
        std::vector<std::string> texts;
        std::string joined;
    } cases[] = {
        {{"a", "b\n"}, "a\nb\n"},
        {{"a", "", "b"}, "a\nb"},
        {{"", "a\n", ""}, "a\n"},
        {{"a\r\n", "b"}, "a\r\nb"},
        {{"x", "", ""}, "x"},
    };
    for (const Case &c : cases) {
        for (const size_t step : {size_t{1}, size_t{2}, size_t{4096}}) {
            InputFiles input;
            for (size_t i = 0; i < c.texts.size(); ++i)
                input.AddPath(folder.Write("f" + std::to_string(i), c.texts[i]));
            EXPECT_EQ(Pass(input, step), c.joined) << step;
            input.Rewind();
            EXPECT_EQ(Pass(input, step), c.joined) << step;
        }
    }
}

// The rest of a pass copied by the kernel, from any point: into a file and
// into a pipe, with the joins and the last byte as reading gives them.
TEST(InputFiles, CopiesTheRestAsReadingWould) {
    ScratchFolder folder;
    const std::string joined = "one\ntwo\nthree";
    for (const size_t readFirst : {size_t{0}, size_t{2}, size_t{4}, size_t{9}, size_t{13}}) {
        for (const bool toPipe : {false, true}) {
            InputFiles input;
            input.AddPath(folder.Write("a", "one\ntwo"));
            input.AddPath(folder.Write("empty", ""));
            input.AddPath(folder.Write("b", "three"));
            Pass(input);
            input.Rewind();
            // Reads may be short: one file's bytes at most.
            std::string got(readFirst, '\0');
            for (size_t have = 0; have < readFirst;) {
                const size_t n = input.Read(got.data() + have, readFirst - have);
                ASSERT_GT(n, 0u);
                have += n;
            }
            int ends[2] = {-1, -1};
            const std::string copyPath = (folder.path() / "copy").string();
            if (toPipe) {
                ASSERT_EQ(pipe(ends), 0);
            } else {
                ends[1] = open(copyPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            }
            char last = '\0';
            EXPECT_EQ(input.CopyRest(ends[1], last), InputFiles::Copy::Done);
            close(ends[1]);
            if (toPipe) {
                char chunk[64];
                ssize_t n;
                while ((n = read(ends[0], chunk, sizeof chunk)) > 0) got.append(chunk, static_cast<size_t>(n));
                close(ends[0]);
            } else {
                got += quillet::testing::ReadBytes(copyPath);
            }
            EXPECT_EQ(got, joined) << readFirst << " " << toPipe;
            EXPECT_EQ(last, 'e') << readFirst;
        }
    }
}

TEST(InputFiles, AFileChangedBetweenPassesIsSaid) {
    ScratchFolder folder;
    for (const bool shorter : {true, false}) {
        const std::string file = folder.Write("text", std::string(100000, 'x') + "\n");
        InputFiles input;
        input.AddPath(file);
        Pass(input);
        input.Rewind();
        if (shorter) {
            std::filesystem::resize_file(file, 10);
        } else {
            std::ofstream(file, std::ios::app) << "more\n";
        }
        try {
            Pass(input);
            ADD_FAILURE() << "no failure, shorter " << shorter;
        } catch (const CommandError &error) {
            EXPECT_EQ(std::string(error.what()), file + " changed while it was read");
        }
    }
}

// The rest of the first pass counted in parallel, against the bytes a pass
// reads: files long enough for several threads, lines across the stretches
// they count, sed's joins, and a file whose size says nothing.
TEST(InputFiles, CountsTheRestAsAPassReadsIt) {
    ScratchFolder folder;
    std::string text;
    for (int i = 0; text.size() < (size_t{19} << 20); ++i) {
        text += std::string(static_cast<size_t>(i * 7919 % 300), 'x');
        text += i % 5 == 0 ? "\r\n" : "\n";
    }
    const std::string big = folder.Write("big", text);
    // A line past the limit across the first two stretches.
    const std::string longLine = folder.Write(
        "long", text.substr(0, text.find('\n', size_t{3} << 20) + 1) + std::string(size_t{8} << 20, 'y') +
                    "\r" + text);
    const std::string unended = folder.Write("unended", text + "tail");
    const std::string one = folder.Write("one", "a");
    const std::string empty = folder.Write("empty", "");
    // A line at the limit or just past it whose CR, LF or last byte lies at
    // either side of the 5 MiB mark, amid short lines, in a text long
    // enough for two threads: stretches counted apart and joined at that
    // mark or near it.
    std::vector<std::string> edges;
    for (const std::string_view ending : {"\r\n", "\n"}) {
        for (const size_t length : {1000, 1001}) {
            for (const size_t lfAfterMark : {0, 1, 2}) {
                const size_t lf = (size_t{5} << 20) - 1 + lfAfterMark;
                const size_t lineStart = lf - (ending.size() - 1) - length;
                std::string edge;
                while (edge.size() + 3 <= lineStart) edge += "ab\n";
                edge += std::string(lineStart - edge.size(), '\n');
                edge += std::string(length, 'z');
                edge += ending;
                while (edge.size() < (size_t{8} << 20) + 4096) edge += "cd\n";
                edges.push_back(folder.Write("edge" + std::to_string(edges.size()), edge));
            }
        }
    }
    struct Case {
        std::vector<std::string> paths;
        size_t readFirst;  // bytes read before the count
    };
    std::vector<Case> cases = {
        {{big}, 0},
        {{big}, 1000},
        {{unended, big}, 0},
        {{one, empty, one, unended}, 1},
        {{one, empty, big, one}, 2},
        {{"/proc/version", one}, 5},
        {{longLine}, 0},
        {{one, longLine}, 0},
    };
    for (const std::string &edge : edges) cases.push_back({{edge}, 0});
    // The first line between two LFs longer than 1000 bytes without its CR.
    const auto longAfter = [](std::string_view bytes) -> int64_t {
        int64_t lfs = 0;
        for (size_t lf = bytes.find('\n'); lf != bytes.npos; ++lfs) {
            const size_t next = bytes.find('\n', lf + 1);
            if (next == bytes.npos) break;
            const size_t length = next - lf - 1 - (bytes[next - 1] == '\r' ? 1 : 0);
            if (length > 1000) return lfs + 1;
            lf = next;
        }
        return -1;
    };
    for (const Case &c : cases) {
        InputFiles input;
        for (const std::string &path : c.paths) input.AddPath(path);
        const std::string all = Pass(input);
        InputFiles counted;
        for (const std::string &path : c.paths) counted.AddPath(path);
        std::string first(c.readFirst, '\0');
        for (size_t have = 0; have < c.readFirst;) {
            const size_t n = counted.Read(first.data() + have, c.readFirst - have);
            ASSERT_GT(n, 0u);
            have += n;
        }
        ASSERT_EQ(first, all.substr(0, c.readFirst));
        quillet::streaming::LineBreaks rest;
        ASSERT_TRUE(counted.CountRest(rest, 1000));
        const std::string_view after = std::string_view(all).substr(c.readFirst);
        EXPECT_EQ(rest.bytes, after.size()) << c.paths[0];
        EXPECT_EQ(rest.count, std::count(after.begin(), after.end(), '\n')) << c.paths[0];
        EXPECT_EQ(rest.afterLast, after.size() - after.rfind('\n') - 1) << c.paths[0];
        EXPECT_EQ(rest.lastByte, after.back()) << c.paths[0];
        EXPECT_EQ(rest.longAfter, longAfter(after)) << c.paths[0];
        // The count is the first pass: the next reads exactly those bytes.
        counted.Rewind();
        EXPECT_EQ(Pass(counted), all) << c.paths[0];
    }
}

// Text nobody here wrote, the system's C headers one after another, long
// enough for several threads: as many lines as wc -l counts.
TEST(InputFiles, CountsTheLinesOfRealFilesAsWcDoes) {
    ScratchFolder folder;
    std::string text;
    for (const auto &entry : std::filesystem::recursive_directory_iterator("/usr/include")) {
        if (text.size() >= (size_t{24} << 20)) break;
        if (entry.is_regular_file() && entry.path().extension() == ".h") {
            text += quillet::testing::ReadBytes(entry.path());
        }
    }
    ASSERT_GE(text.size(), size_t{24} << 20);
    const std::string file = folder.Write("headers", text);
    std::FILE *wc = popen(("wc -l < '" + file + "'").c_str(), "r");
    ASSERT_NE(wc, nullptr);
    long long lines = -1;
    ASSERT_EQ(std::fscanf(wc, "%lld", &lines), 1);
    ASSERT_EQ(pclose(wc), 0);
    InputFiles input;
    input.AddPath(file);
    quillet::streaming::LineBreaks rest;
    ASSERT_TRUE(input.CountRest(rest, INT_MAX));
    EXPECT_EQ(rest.count, lines);
    EXPECT_EQ(rest.bytes, text.size());
}

// A file cut short by another program while its stretches are counted:
// said to have changed, by the count or by the pass after it, never a
// count of bytes that are gone taken for the text.
TEST(InputFiles, AFileCutWhileItIsCountedIsSaidToHaveChanged) {
    ScratchFolder folder;
    std::string text;
    while (text.size() < (size_t{64} << 20)) text += "    int value = compute(value, 12);\n";
    for (const int delayMicroseconds : {0, 200, 2000}) {
        const std::string file = folder.Write("text", text);
        InputFiles input;
        input.AddPath(file);
        std::thread cutter([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
            std::filesystem::resize_file(file, 1000);
        });
        std::string said;
        try {
            quillet::streaming::LineBreaks rest;
            input.CountRest(rest, 1000);
            // A count given is of the text before or after the cut.
            EXPECT_TRUE(rest.bytes == text.size() || rest.bytes == 1000) << rest.bytes;
        } catch (const CommandError &error) {
            said = error.what();
        }
        cutter.join();
        if (said.empty()) {
            try {
                input.Rewind();
                Pass(input);
            } catch (const CommandError &error) {
                said = error.what();
            }
        }
        EXPECT_EQ(said, file + " changed while it was read") << delayMicroseconds;
    }
}

TEST(InputFiles, AFifoIsKeptAsideAndReadTwice) {
    ScratchFolder folder;
    const std::string fifo = (folder.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
    std::thread writer([&] { std::ofstream(fifo) << text; });
    InputFiles input;
    input.AddPath(fifo);
    writer.join();
    EXPECT_EQ(Pass(input), text);
    input.Rewind();
    EXPECT_EQ(Pass(input), text);
}

}  // namespace
