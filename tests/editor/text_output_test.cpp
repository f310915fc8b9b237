// The output buffer grows from a small size as it fills and then passes its
// bytes on in order: pieces of every size, room taken in place and runs of
// spaces, across each size the buffer passes, give the same bytes as
// putting them together directly, and a failing sink is reported.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/model/text_output.h"

namespace quillet::editor {
namespace {

class StringTarget : public TextSink {
public:
    std::string bytes;
    int writes = 0;
    bool fails = false;
    bool Write(const char *data, size_t size) override {
        ++writes;
        bytes.append(data, size);
        return !fails;
    }
};

TEST(TextOutput, PiecesOfEverySizeArriveInOrder) {
    StringTarget target;
    std::string expected;
    {
        TextOutput out(target);
        const size_t sizes[] = {1, 7, 4095, 4097, 9000, 65535, 65536, 70000, 3, 200000, 5};
        for (int round = 0; round < 4; ++round) {
            for (const size_t size : sizes) {
                const std::string piece(size, static_cast<char>('a' + (size + round) % 26));
                out.Write(piece.data(), piece.size());
                expected += piece;
                out.WriteSpaces(size % 5000);
                expected.append(size % 5000, ' ');
            }
        }
        out.WriteSpaces(1 << 20);
        expected.append(1 << 20, ' ');
        ASSERT_TRUE(out.Finish());
    }
    EXPECT_EQ(target.bytes.size(), expected.size());
    EXPECT_TRUE(target.bytes == expected);
}

TEST(TextOutput, ShortTextIsOneWriteAndAFailedWriteIsReported) {
    StringTarget target;
    TextOutput out(target);
    for (int i = 0; i < 1000; ++i) out.Write("ab\n", 3);
    ASSERT_TRUE(out.Finish());
    EXPECT_EQ(target.writes, 1);
    EXPECT_EQ(target.bytes.size(), 3000u);

    StringTarget failing;
    failing.fails = true;
    TextOutput failed(failing);
    const std::string large(1 << 17, 'x');
    failed.Write(large.data(), large.size());
    failed.Write("tail", 4);
    EXPECT_FALSE(failed.Finish());
}

}  // namespace
}  // namespace quillet::editor
