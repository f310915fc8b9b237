// Loading and saving the four comment kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/comment_kinds.h"
#include "settings/registry_api.h"
#include "tests/support/bound_settings.h"

namespace {

using quillet::testing::BoundSettings;
using quillet::testing::KeyExists;
using quillet::testing::ReadStoredValue;
using quillet::testing::StoreText;

// Comment kinds are saved and loaded by number, 0 to 3, against a registry key that each test
// binds for itself. Some tests save a kind built by MakeKind and inspect the stored values, while
// others store raw text first and check what loading makes of it. A load reports whether the begin
// marker is non-empty, and the end marker decides the style: empty gives Line, anything else
// Paired. Markers given to MakeKind must fit the fields with their terminator; the longest here
// has 24 characters.
CommentKind MakeKind(const std::string &begin, const std::string &end) {
    CommentKind kind{};
    std::strcpy(kind.BeginMarker, begin.c_str());
    std::strcpy(kind.EndMarker, end.c_str());
    return kind;
}

TEST(CommentKinds, NothingStoredGivesTheBuiltInKinds) {
    BoundSettings bound("KindsDefaults");
    const struct {
        const char *begin, *end;
        CommentStyle style;
    } expected[] = {{"//", "", CommentStyle::Line},
                    {"/*", "*/", CommentStyle::Paired},
                    {"#", "", CommentStyle::Line},
                    {"<!--", "-->", CommentStyle::Paired}};
    for (int n = 0; n < 4; ++n) {
        CommentKind kind{};
        ASSERT_TRUE(LoadCommentKind(n, &kind)) << n;
        EXPECT_STREQ(kind.BeginMarker, expected[n].begin);
        EXPECT_STREQ(kind.EndMarker, expected[n].end);
        EXPECT_EQ(kind.Style, expected[n].style);
    }
}

TEST(CommentKinds, NumbersOutsideZeroToThreeAreNoKind) {
    BoundSettings bound("KindsNoKind");
    for (int n : {-1, -100, 4, 5, 1000}) {
        CommentKind kind;
        // Filling every byte with a pattern lets the memcmp below notice a write to any part of
        // the struct, not just to the markers.
        std::memset(&kind, 0x5A, sizeof kind);
        const CommentKind before = kind;
        EXPECT_FALSE(LoadCommentKind(n, &kind)) << n;
        EXPECT_EQ(std::memcmp(&kind, &before, sizeof kind), 0) << n;
        const CommentKind some = MakeKind("x", "y");
        EXPECT_FALSE(SaveCommentKind(n, &some)) << n;
    }
    // The refused saves must not have created the key either.
    EXPECT_FALSE(KeyExists(bound.keyPath));
}

TEST(CommentKinds, SavedMarkersDecideUsabilityAndStyle) {
    BoundSettings bound("KindsSaved");
    const struct {
        int n;
        const char *begin, *end;
        bool usable;
        CommentStyle style;
    } cases[] = {
        {2, "", "", false, CommentStyle::Line},
        {1, "/*", "", true, CommentStyle::Line},
        {0, "//", "\\\\", true, CommentStyle::Paired},
        {3, " -- ", " ", true, CommentStyle::Paired},
    };
    for (const auto &c : cases) {
        const CommentKind saved = MakeKind(c.begin, c.end);
        // Saving succeeds even for the kind with two empty markers; only loading it reports that
        // it is unusable.
        EXPECT_TRUE(SaveCommentKind(c.n, &saved));
        CommentKind loaded{};
        loaded.Style = static_cast<CommentStyle>(77);
        EXPECT_EQ(LoadCommentKind(c.n, &loaded), c.usable) << c.n;
        EXPECT_STREQ(loaded.BeginMarker, c.begin);
        EXPECT_STREQ(loaded.EndMarker, c.end);
        // An unusable kind leaves the style as it was.
        EXPECT_EQ(loaded.Style, c.usable ? c.style : static_cast<CommentStyle>(77)) << c.n;
    }
}

TEST(CommentKinds, StoredUnderValueNamesNumberedFromOne) {
    BoundSettings bound("KindsNames");
    const std::string marker(24, 'm');
    const CommentKind saved = MakeKind(marker, "e");
    ASSERT_TRUE(SaveCommentKind(0, &saved));
    const auto begin = ReadStoredValue(bound.keyPath, "BegRemKind1");
    ASSERT_TRUE(begin.has_value());
    EXPECT_EQ(begin->type, REG_SZ);
    // The 24 characters and their terminator make 25 bytes, and "e" below makes 2.
    EXPECT_EQ(begin->data.size(), 25u);
    ASSERT_TRUE(ReadStoredValue(bound.keyPath, "EndRemKind1").has_value());
    EXPECT_EQ(ReadStoredValue(bound.keyPath, "EndRemKind1")->data.size(), 2u);
    EXPECT_FALSE(ReadStoredValue(bound.keyPath, "BegRemKind0").has_value());
    CommentKind loaded{};
    ASSERT_TRUE(LoadCommentKind(0, &loaded));
    EXPECT_EQ(std::string(loaded.BeginMarker), marker);
}

TEST(CommentKinds, EachMarkerFallsBackToItsOwnDefault) {
    BoundSettings bound("KindsFallback");
    StoreText(bound.keyPath, "BegRemKind2", "(*");
    StoreText(bound.keyPath, "EndRemKind3", "");
    // This text needs 26 bytes with its terminator, one more than the longest marker takes, so
    // kind 3 loads its built-in "<!--" instead of a cut text. Value names count from one, so
    // BegRemKind4 belongs to kind 3.
    StoreText(bound.keyPath, "BegRemKind4", std::string(25, 'x'));
    CommentKind kind{};
    ASSERT_TRUE(LoadCommentKind(1, &kind));
    EXPECT_STREQ(kind.BeginMarker, "(*");
    EXPECT_STREQ(kind.EndMarker, "*/");
    EXPECT_EQ(kind.Style, CommentStyle::Paired);
    ASSERT_TRUE(LoadCommentKind(2, &kind));
    EXPECT_STREQ(kind.BeginMarker, "#");
    EXPECT_EQ(kind.Style, CommentStyle::Line);
    ASSERT_TRUE(LoadCommentKind(3, &kind));
    EXPECT_STREQ(kind.BeginMarker, "<!--");
    EXPECT_STREQ(kind.EndMarker, "-->");
}

TEST(CommentKinds, StoredEmptyBeginHidesTheDefault) {
    BoundSettings bound("KindsEmptyBegin");
    StoreText(bound.keyPath, "BegRemKind3", "");
    CommentKind kind{};
    // An empty stored marker is a setting of its own, not a missing one, so "#" does not come back
    // and the kind is unusable.
    EXPECT_FALSE(LoadCommentKind(2, &kind));
    EXPECT_STREQ(kind.BeginMarker, "");
}

}  // namespace
