// The hive file as text: what the stand-in writes, what it reads from a file
// a person wrote, what it keeps of other keys, and what it refuses.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/hive_edit.h"
#include "tests/settings/standin_fixture.h"

namespace standin_test {
namespace {

class StandinFormatTest : public StandinTest {
  protected:
    // The value lines the stand-in wrote below its section in a fresh hive.
    std::string ValueLinesOf(const char *name, DWORD type, const Bytes &data) {
        // Starting without a hive keeps values from earlier calls out of the result, so one test
        // can loop over many cases.
        std::remove(hive_.c_str());
        EXPECT_EQ(Store("K", name, type, data), ERROR_SUCCESS);
        const std::string text = HiveText();
        // The text a new hive must open with: header, blank line, then the section line for K.
        const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n";
        EXPECT_EQ(text.compare(0, head.size(), head), 0) << text;
        EXPECT_EQ(text.substr(text.size() - 2), "\n\n") << text;
        // The file ends in the value's own line end plus a blank line. Leaving off one character
        // drops the blank line and keeps the line end, so callers compare against the line plus
        // "\n".
        return text.substr(head.size(), text.size() - head.size() - 1);
    }
};

Bytes AllBytesFrom(int first) {
    Bytes bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = first; b <= 255; ++b) bytes.push_back(static_cast<unsigned char>(b));
    return bytes;
}

// The line ends are stripped, so lengths measured on the result don't include them.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Compares the whole file after the steps, so that a stray blank line, a changed order or a
// missing line end shows up.
TEST_F(StandinFormatTest, ASmallHiveReadsAsARegistryExport) {
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Software\\Quillet", &key.key), ERROR_SUCCESS);
    // Creating a key is enough to write the file, with a section that has no values yet.
    EXPECT_EQ(HiveText(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Quillet]\n\n");
    ASSERT_EQ(SetText(key.key, "BegRemKind1", "//"), ERROR_SUCCESS);
    EXPECT_EQ(HiveText(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Quillet]\n\"BegRemKind1\"=\"//\"\n\n");
    // An empty text is still a value: its data is the single NUL, and it gets a line of its own.
    ASSERT_EQ(SetText(key.key, "EndRemKind1", ""), ERROR_SUCCESS);
    // The bytes are little-endian, so 2a 00 00 00 is written as dword:0000002a. The new section
    // goes after the existing one.
    ASSERT_EQ(Store("Software\\Other", "Count", REG_DWORD, {0x2a, 0, 0, 0}), ERROR_SUCCESS);
    EXPECT_EQ(HiveText(),
              "REGEDIT4\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Quillet]\n"
              "\"BegRemKind1\"=\"//\"\n"
              "\"EndRemKind1\"=\"\"\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\n"
              "\"Count\"=dword:0000002a\n"
              "\n");
}

// The readable forms are used only where they lose nothing. A text is quoted when its one NUL is
// at the end and it has no CR or LF, and a dword needs exactly four bytes; other data fall back to
// hex with the type number in brackets.
TEST_F(StandinFormatTest, EachValueIsWrittenInTheFormThatCarriesItExactly) {
    // Some pairs differ in one detail. {'a', 'b'} lacks the NUL and becomes hex(1):61,62, while
    // the same kind of text with its NUL is quoted. Three bytes of REG_DWORD become
    // hex(4):01,02,03, while ef be ad de reads as deadbeef. REG_BINARY is written as plain hex
    // without a number, and the empty name is written as @.
    const struct {
        const char *name;
        DWORD type;
        Bytes data;
        std::string line;
    } cases[] = {
        {"T", REG_SZ, TextBytes("a\"b\\c"), "\"T\"=\"a\\\"b\\\\c\""},
        {"Q\"B\\", REG_SZ, TextBytes("x"), "\"Q\\\"B\\\\\"=\"x\""},
        {"", REG_SZ, TextBytes("d"), "@=\"d\""},
        {"Empty", REG_SZ, {0}, "\"Empty\"=\"\""},
        {"High", REG_SZ, TextBytes("\xe4\xff"), "\"High\"=\"\xe4\xff\""},
        {"NoNul", REG_SZ, {'a', 'b'}, "\"NoNul\"=hex(1):61,62"},
        {"TwoNuls", REG_SZ, {'a', 0, 0}, "\"TwoNuls\"=hex(1):61,00,00"},
        {"InnerNul", REG_SZ, {'a', 0, 'b', 0}, "\"InnerNul\"=hex(1):61,00,62,00"},
        {"Lf", REG_SZ, {'a', '\n', 0}, "\"Lf\"=hex(1):61,0a,00"},
        {"Cr", REG_SZ, {'\r', 0}, "\"Cr\"=hex(1):0d,00"},
        {"N", REG_DWORD, {0x2a, 0, 0, 0}, "\"N\"=dword:0000002a"},
        {"Order", REG_DWORD, {0xef, 0xbe, 0xad, 0xde}, "\"Order\"=dword:deadbeef"},
        {"Short", REG_DWORD, {1, 2, 3}, "\"Short\"=hex(4):01,02,03"},
        {"Bin", REG_BINARY, {0, 0xff, 0x10}, "\"Bin\"=hex:00,ff,10"},
        {"NoBytes", REG_BINARY, {}, "\"NoBytes\"=hex:"},
        {"None", REG_NONE, {}, "\"None\"=hex(0):"},
        {"Expand", REG_EXPAND_SZ, {'%', 0}, "\"Expand\"=hex(2):25,00"},
        {"Odd", 0x12345678u, {1}, "\"Odd\"=hex(12345678):01"},
    };
    // Each case gets a fresh hive from ValueLinesOf, so the result is that case's line alone.
    for (const auto &c : cases) EXPECT_EQ(ValueLinesOf(c.name, c.type, c.data), c.line + "\n");
}

// Checks the shape of wrapped hex data and then that the reader joins the lines back into the same
// bytes.
TEST_F(StandinFormatTest, LongHexDataGoOnOverIndentedLines) {
    const Bytes data = AllBytesFrom(0);
    const std::string text = ValueLinesOf("Blob", REG_BINARY, data);
    const std::vector<std::string> lines = Lines(text);
    // 256 bytes take 767 characters as comma-separated pairs, so they can't fit on a few lines of
    // 80. Stopping here also protects the indexing below from an empty list.
    ASSERT_GT(lines.size(), 3u);
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(lines.front().rfind("\"Blob\"=hex:00,01,", 0), 0u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 80u) << i;
        // Continuation lines are indented by at least two spaces; the first line starts with the
        // value name instead.
        if (i > 0) {
            EXPECT_EQ(lines[i].rfind("  ", 0), 0u) << i;
        }
        // Every line but the last must end in a comma and a backslash, the mark that the data go
        // on.
        if (i + 1 < lines.size()) {
            EXPECT_EQ(lines[i].substr(lines[i].size() - 2), ",\\") << i;
        }
    }
    // The last byte, 255, closes the data with no comma or backslash after it.
    EXPECT_EQ(lines.back().substr(lines.back().size() - 2), "ff");
    OpenKey key;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "K", &key.key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key.key, "Blob").data, data);
}

// Covers both ways a text can be stored, and reads each back through the registry calls rather
// than from the file.
TEST_F(StandinFormatTest, EveryByteOfATextComesBackExactly) {
    // Bytes start at 1, since a NUL inside would change the form. Leaving out CR and LF gives 253
    // bytes plus the closing NUL, all of which fit in a quoted text.
    Bytes withoutLineBreaks;
    for (unsigned char b : AllBytesFrom(1))
        if (b != '\r' && b != '\n') withoutLineBreaks.push_back(b);
    withoutLineBreaks.push_back(0);
    // With CR and LF included the same text can't stay on one quoted line, so it must be written
    // as hex(1).
    Bytes everyByte = AllBytesFrom(1);
    everyByte.push_back(0);
    const struct {
        const char *name;
        Bytes data;
        const char *form;  // how the value line starts
    } cases[] = {{"Quoted", withoutLineBreaks, "\"Quoted\"=\"\x01\x02"},
                 {"Every", everyByte, "\"Every\"=hex(1):01,02,"}};
    for (const auto &c : cases) {
        // Checking the form first makes sure the read below really exercises the intended branch,
        // quoted or hex.
        EXPECT_EQ(ValueLinesOf(c.name, REG_SZ, c.data).rfind(c.form, 0), 0u) << c.name;
        OpenKey key;
        ASSERT_EQ(Open(HKEY_CURRENT_USER, "K", &key.key), ERROR_SUCCESS);
        const Queried got = Query(key.key, c.name);
        EXPECT_EQ(got.type, REG_SZ);
        EXPECT_EQ(got.data, c.data) << c.name;
    }
}

// Looseness the reader must accept: indented lines and comments, blanks around the equals sign and
// at line ends, either letter case in keys and type words, mixed CRLF and LF, and a last line
// without a line end.
TEST_F(StandinFormatTest, AHandWrittenHiveIsReadAsAPersonMeantIt) {
    // The hive lists the key twice in different letter case, and the values of both sections must
    // be found under one key. Twice is "old" in the first and "new" in the second, so the later
    // one counts. DWORD:2A has fewer than eight digits and means 0x2a.
    SetHiveText("REGEDIT4\r\n"
                "\r\n"
                "  ; a comment, indented\r\n"
                ";[HKEY_CURRENT_USER\\Commented]\r\n"
                "[hkey_current_user\\software\\QUILLET]  \r\n"
                "\"Plain\" = \"text\"\t\r\n"
                "  \"Indented\"=\"i\"\r\n"
                "\"Number\"=DWORD:2A\r\n"
                "\"Wrapped\"=HEX:01,02,\\\r\n"
                "\t  03,\\\r\n"
                "  04\r\n"
                "\"AfterColon\"=hex(2):\\\n"
                "  41,00\n"
                "\"\"=\"default\"\n"
                "\"Twice\"=\"old\"\n"
                "   \t \n"
                "[HKEY_CURRENT_USER\\Software\\Quillet]\n"
                "\"Twice\"=\"new\"\n"
                "\"Last\"=\"no line end\"");
    // The expected data are the decoded bytes. Wrapped joins three lines into 1, 2, 3, 4, and
    // AfterColon has its first byte only on the line after the backslash. "plain" is asked for in
    // lower case though the file has "Plain".
    const struct {
        const char *name;
        DWORD type;
        Bytes data;
    } cases[] = {{"plain", REG_SZ, TextBytes("text")},
                 {"Indented", REG_SZ, TextBytes("i")},
                 {"Number", REG_DWORD, {0x2a, 0, 0, 0}},
                 {"Wrapped", REG_BINARY, {1, 2, 3, 4}},
                 {"AfterColon", REG_EXPAND_SZ, {'A', 0}},
                 {nullptr, REG_SZ, TextBytes("default")},
                 {"Twice", REG_SZ, TextBytes("new")},
                 {"Last", REG_SZ, TextBytes("no line end")}};
    OpenKey key;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Quillet", &key.key), ERROR_SUCCESS);
    for (const auto &c : cases) {
        const Queried got = Query(key.key, c.name);
        // Stops at the first value not found; the default value has a null name, which must not be
        // streamed.
        ASSERT_EQ(got.status, ERROR_SUCCESS) << (c.name ? c.name : "(default)");
        EXPECT_EQ(got.type, c.type);
        EXPECT_EQ(got.data, c.data);
    }
    // The section line behind the semicolon must not have created a key.
    OpenKey commented;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Commented", &commented.key), ERROR_FILE_NOT_FOUND);
}

// A save may touch only the lines of the value being set. Odd spacing, comments, wrapped data and
// sections of other keys have to come through byte for byte.
TEST_F(StandinFormatTest, WritingKeepsEveryOtherLineAsItWas) {
    const std::string others = "REGEDIT4\n"
                               "\n"
                               "; settings of another program\n"
                               "[HKEY_CURRENT_USER\\Software\\Other]\n"
                               "\"Keep\"=\"as it is\"   \n"
                               "\"Bin\"=hex:01,02,\\\n"
                               "    03\n"
                               "\n";
    // Put after the edited section, to show that text behind the edit survives as well as text
    // before it.
    const std::string machine = "\n"
                                "[HKEY_LOCAL_MACHINE\\Whatever]\n"
                                "@=dword:00000001\n";
    SetHiveText(others +
                "[HKEY_CURRENT_USER\\Software\\Quillet]\n"
                "\"BegRemKind1\"  =  \"//\"\n"
                "\"EndRemKind1\"=\"\"\n"
                "; trailing comment in our section\n" +
                machine);
    OpenKey key;
    // The key is already in the file, so this opens it and must not add a second section.
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Software\\Quillet", &key.key), ERROR_SUCCESS);
    // Replaces a line where it stands; the new line has the plain form without blanks around the
    // equals sign.
    ASSERT_EQ(SetText(key.key, "BegRemKind1", "#"), ERROR_SUCCESS);
    // A new value goes after the section's last value line, which puts it before the trailing
    // comment and not after it.
    ASSERT_EQ(SetText(key.key, "BegRemKind2", "/*"), ERROR_SUCCESS);
    // A key the file lacks is added at the very end, with a blank line before and after its
    // section.
    ASSERT_EQ(Store("Software\\New", "X", REG_SZ, TextBytes("y")), ERROR_SUCCESS);
    EXPECT_EQ(HiveText(), others +
                              "[HKEY_CURRENT_USER\\Software\\Quillet]\n"
                              "\"BegRemKind1\"=\"#\"\n"
                              "\"EndRemKind1\"=\"\"\n"
                              "\"BegRemKind2\"=\"/*\"\n"
                              "; trailing comment in our section\n" +
                              machine +
                              "\n"
                              "[HKEY_CURRENT_USER\\Software\\New]\n"
                              "\"X\"=\"y\"\n"
                              "\n");
}

// Added lines take over the file's line ends, and an unfinished last line is ended before anything
// is put after it.
TEST_F(StandinFormatTest, NewLinesFollowTheFilesLineEndsAndItsLastLine) {
    // The cases go from complete to empty files. In the first, CRLF is used for the new line too.
    // In the second, the missing line end after "a" is supplied first, as otherwise both values
    // would share a line. A value added to an existing section gets no blank line after it, while
    // a new section does. An empty file receives the header as well.
    const struct {
        std::string before, after;
    } cases[] = {
        {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"1\"\r\n",
         "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"1\"\r\n\"b\"=\"2\"\r\n"},
        {"REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"\n\"b\"=\"2\"\n"},
        {"REGEDIT4\n\n[HKEY_CURRENT_USER\\K]", "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"b\"=\"2\"\n"},
        {"REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]\n\n[HKEY_CURRENT_USER\\K]\n\"b\"=\"2\"\n\n"},
        {"REGEDIT4", "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"b\"=\"2\"\n\n"},
        {"", "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"b\"=\"2\"\n\n"},
    };
    for (const auto &c : cases) {
        SetHiveText(c.before);
        ASSERT_EQ(Store("K", "b", REG_SZ, TextBytes("2")), ERROR_SUCCESS) << c.before;
        EXPECT_EQ(HiveText(), c.after);
    }
}

// Reading takes the last copy; writing leaves a single copy, so that the two can't disagree
// afterwards.
TEST_F(StandinFormatTest, RepeatedKeysAndValuesCountOnceTheLastCopyWinning) {
    // Value a has three copies under key K, two in the first section and one in the later section
    // spelled in lower case. The one under Other belongs to a different key and must be left
    // alone.
    SetHiveText("REGEDIT4\n\n"
                "[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"\n\"A\"=\"1b\"\n\n"
                "[HKEY_CURRENT_USER\\Other]\n\"a\"=\"x\"\n\n"
                "[hkey_current_user\\k]\n\"A\"=\"2\"\n");
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "K", &key.key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key.key, "a").data, TextBytes("2"));
    ASSERT_EQ(SetText(key.key, "a", "3"), ERROR_SUCCESS);
    // The new value takes the place of the first copy and the other two lines are removed. The
    // later section line stays, though it has no values now.
    EXPECT_EQ(HiveText(), "REGEDIT4\n\n"
                          "[HKEY_CURRENT_USER\\K]\n\"a\"=\"3\"\n\n"
                          "[HKEY_CURRENT_USER\\Other]\n\"a\"=\"x\"\n\n"
                          "[hkey_current_user\\k]\n");
    // If an old copy had stayed behind the new line, this would still give "2".
    EXPECT_EQ(Query(key.key, "a").data, TextBytes("3"));
}

// One bad line makes the whole file unusable: reads report ERROR_BADDB, writes fail, and the text
// stays untouched so that nothing a person wrote is lost.
TEST_F(StandinFormatTest, AnUnparsableHiveIsNeverRewrittenAndReadsFail) {
    // The first five fail on the header, which must be exactly REGEDIT4 at the very start. The
    // sixth has a value before any section. The others break a single line, through an unclosed or
    // badly escaped text, malformed hex or dword data, an unknown type word, a deletion mark such
    // as "a"=- or [-K], or extra text after a complete item.
    const char *const broken[] = {
        "REGEDIT5\n\n[K]\n",
        "Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n",
        "\xef\xbb\xbfREGEDIT4\n\n[K]\n",
        "\nREGEDIT4\n\n[K]\n",
        "regedit4\n\n[K]\n",
        "REGEDIT4\n\"a\"=\"1\"\n[K]\n",
        "REGEDIT4\n[K]\n\"a\"=\"\\n\"\n",
        "REGEDIT4\n[K]\n\"a\"=\"open\n\"b\"=\"1\"\n",
        "REGEDIT4\n[K]\n\"a\"=\"open",
        "REGEDIT4\n[K]\n\"open=\"1\"\n",
        "REGEDIT4\n[K]\n\"a\"=hex:0g\n",
        "REGEDIT4\n[K]\n\"a\"=hex:123\n",
        "REGEDIT4\n[K]\n\"a\"=hex:01,\n",
        "REGEDIT4\n[K]\n\"a\"=hex:01,,02\n",
        "REGEDIT4\n[K]\n\"a\"=hex:,01\n",
        "REGEDIT4\n[K]\n\"a\"=hex:01 02\n",
        "REGEDIT4\n[K]\n\"a\"=hex:01,\\\n",
        "REGEDIT4\n[K]\n\"a\"=hex:01\\\n  02\n",
        "REGEDIT4\n[K]\n\"a\"=hex(zz):01\n",
        "REGEDIT4\n[K]\n\"a\"=hex(1:01\n",
        "REGEDIT4\n[K]\n\"a\"=hex(123456789):01\n",
        "REGEDIT4\n[K]\n\"a\"=dword:123456789\n",
        "REGEDIT4\n[K]\n\"a\"=dword:\n",
        "REGEDIT4\n[K]\n\"a\"=dword:12 34\n",
        "REGEDIT4\n[K]\n\"a\"=str:1\n",
        "REGEDIT4\n[K]\n\"a\"=-\n",
        "REGEDIT4\n[-K]\n",
        "REGEDIT4\n[K]\n\"a\"\n",
        "REGEDIT4\n[K]\n\"a\"=\"1\" extra\n",
        "REGEDIT4\n[K]\nplain words\n",
        "REGEDIT4\n[K\n",
        "REGEDIT4\n[K] trailing\n",
        "REGEDIT4\n[]\n",
        "REGEDIT4\n[K]\n@\"a\"=\"1\"\n",
    };
    const std::string keyLine = "[HKEY_CURRENT_USER\\Software\\Quillet]";
    for (const char *pattern : broken) {
        std::string text = pattern;
        // [K] is short for the real key line, so a refusal can't be put down to the key being
        // absent. Patterns without that exact text, such as [-K] and the unclosed [K, are used as
        // they are.
        const size_t at = text.find("[K]");
        if (at != std::string::npos) text.replace(at, 3, keyLine);
        SetHiveText(text);
        SCOPED_TRACE(text);
        // A plain handle rather than OpenKey, as no call here is expected to open one.
        HKEY key = nullptr;
        EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Quillet", &key), ERROR_BADDB);
        // Works on the predefined root, so the failure comes from reading the hive and not from a
        // missing handle.
        EXPECT_EQ(Query(HKEY_CURRENT_USER, "a").status, ERROR_BADDB);
        // Only the failure is fixed for writes, not which error code they give.
        EXPECT_NE(Create(HKEY_CURRENT_USER, "Software\\Quillet\\New", &key), ERROR_SUCCESS);
        EXPECT_EQ(key, nullptr);
        EXPECT_NE(SetText(HKEY_CURRENT_USER, "a", "1"), ERROR_SUCCESS);
        // Compared on each round, after both the create and the set have been tried.
        EXPECT_EQ(HiveText(), text);
    }
    // Refused before any writer's step: not even a lock file is made.
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"registry.reg"}));
}

TEST_F(StandinFormatTest, NulInsideATextMakesTheHiveUnparsable) {
    // The length is given because building the string from the literal alone would stop at the NUL
    // inside it.
    const std::string text("REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"x\0y\"\n", 40);
    SetHiveText(text);
    HKEY key = nullptr;
    // The key line itself is well formed, so ERROR_BADDB here comes from the value below it.
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "K", &key), ERROR_BADDB);
    EXPECT_NE(SetText(HKEY_CURRENT_USER, "a", "1"), ERROR_SUCCESS);
    EXPECT_EQ(HiveText(), text);
}

// The reader and rewriter work on memory buffers too (the fuzz target's way).
TEST_F(StandinFormatTest, RewritingWorksBetweenMemoryBuffers) {
    const std::string input = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"\n";
    const Bytes data = TextBytes("2");
    // The data include the closing NUL, as they would through the registry calls; the 1 is the
    // length of the name.
    const HiveValueEdit value{"b", 1, REG_SZ, data.data(), data.size()};
    // The key path is passed with its length: 17 characters for the root, one backslash and K make
    // 19. The last 1 is the number of values.
    const HiveEdit edit{"HKEY_CURRENT_USER\\K", 19, &value, 1};
    const std::string expected = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"\n\"b\"=\"2\"\n";
    // One buffer fits exactly and the other is one byte short, which tests both sides of the
    // limit.
    for (size_t capacity : {expected.size(), expected.size() - 1}) {
        HiveSource source;
        HiveSourceFromMemory(&source, reinterpret_cast<const uint8_t *>(input.data()),
                             input.size());
        std::vector<uint8_t> output(capacity);
        HiveSink sink;
        HiveSinkToMemory(&sink, output.data(), output.size());
        HiveEditOutcome outcome{};
        const HiveStatus status = HiveRewrite(&source, &sink, &edit, &outcome);
        // The count covers all the output, including what didn't fit, so even the failed run tells
        // how large the buffer has to be.
        EXPECT_EQ(sink.written, expected.size());
        // After a failed write the buffer's content and the outcome are not looked at.
        if (capacity < expected.size()) {
            EXPECT_EQ(status, kHiveWriteFailed);
            continue;
        }
        ASSERT_EQ(status, kHiveOk);
        // The key was in the input, and the outcome must say so.
        EXPECT_TRUE(outcome.keyExisted);
        EXPECT_EQ(std::string(output.begin(), output.end()), expected);
    }
}

}  // namespace
}  // namespace standin_test
