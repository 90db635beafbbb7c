/*
 * Checks the embedded table of numbered texts, the lookups on it and the parser for its format.
 * English ids lie in 1 to 999 and the Japanese partner of an id is 1000 higher, so a language is
 * chosen by adding an offset. findString gives the text as stored, while LoadResString adds the
 * offset, uses the platform's wording and returns a placeholder for an absent id. The parser tests
 * at the end feed small tables of their own.
 */
#include "pipeline/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kirvo {
namespace {

const std::string kRule(38, '-');
// Three bytes in UTF-8, so the checks below compare it as a string, not as a single char.
const std::string kIdeographicSpace = "\u3000";

// Splits a text at each '\n' and keeps empty lines, so a text that ends in a line break yields a
// final empty entry. An absent id fails the test and gives an empty list, on which the callers'
// size checks then stop.
std::vector<std::string> linesOf(int id) {
    const auto text = findString(id);
    EXPECT_TRUE(text.has_value()) << id;
    std::vector<std::string> lines;
    if (!text) return lines;
    std::size_t start = 0;
    while (true) {
        // For "a\nb" the first end is 1 and start becomes 2; then end is npos, and substr cuts the
        // oversized length down to the rest, "b".
        const std::size_t end = text->find('\n', start);
        lines.emplace_back(text->substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

TEST(StringTable, EmbeddedTableParsesCleanly) {
    EXPECT_EQ(embeddedStringTable().error, "");
    EXPECT_FALSE(embeddedStringTable().texts.empty());
}

TEST(StringTable, TextsAreStoredExactly) {
    struct Case { int id; const char* text; };
    // Leading blanks, as in 7 and 302, the '&' marks and the inner line breaks are part of the
    // texts and must survive parsing.
    const Case cases[] = {
        {6, "Error"},
        {1006, "エラーが発生しました"},
        {7, " File"},
        {1007, "ファイル"},
        {10, "(New)"},
        {100, "!"},
        {1171, "!"},
        {123, "Up"},
        {1123, "▲"},
        {1124, "▼"},
        {131, "-"},
        {146, "E&xit"},
        {1130, "このソフトについて(&A)"},
        {1198, "ドラッグ＆ドロップでの登録はできません。"},
        {1231, "プレイヤー（Windowsアプリケーション）を使用する"},
        {239, "Change automatically now setting, \nwhen this file type is set."},
        {1239, "この拡張子のファイルを設定した時\n自動的に現在設定に変更する。"},
        {1301, "よろしいですか？"},
        {302, " not found."},
        {1302, " が見つかりません。"},
        {506, " is not found. Do you execute using a default setup?"},
        {1506, "が存在しません。デフォルトの設定を使用して実行しますか？"},
        {510, "Stop compiling"},
        {1512, "コンパイル中です。中止して終了しますか？"},
    };
    for (const auto& c : cases) {
        const auto text = findString(c.id);
        ASSERT_TRUE(text.has_value()) << c.id;
        EXPECT_EQ(*text, c.text) << c.id;
    }
    // 1100 and 171 would be the partners of 100 and 1171, which exist in one language only.
    for (int absent : {0, 2, 5, 109, 1100, 1109, 171, 402, 999, 1000, 1999, 2006}) {
        EXPECT_FALSE(findString(absent).has_value()) << absent;
    }
}

TEST(StringTable, EveryEntryHasItsPartnerInTheOtherLanguage) {
    for (const auto& [id, text] : embeddedStringTable().texts) {
        // 1000 belongs to neither range, as it would be the partner of id 0.
        const bool english = id >= 1 && id <= 999;
        const bool japanese = id >= 1001 && id <= 1999;
        EXPECT_TRUE(english || japanese) << "id out of range: " << id;
        if (english && id != 100) {
            EXPECT_TRUE(findString(id + kJapaneseOffset).has_value()) << id;
        }
        if (japanese && id != 1171) {
            EXPECT_TRUE(findString(id - kJapaneseOffset).has_value()) << id;
        }
        // Lines break with '\n' alone; a '\r' would stay at the end of the lines that linesOf
        // returns.
        EXPECT_EQ(text.find('\r'), std::string::npos) << id;
    }
}

TEST(StringTable, EnglishHelpTextCoversTheMainWindow) {
    const auto lines = linesOf(1);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "Shortcut Key (Main Window)");
    EXPECT_EQ(lines[1], kRule);
    for (std::size_t i = 2; i < 14; ++i) {
        const std::size_t tab = lines[i].find('\t');
        ASSERT_NE(tab, std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].front(), '[') << lines[i];
        EXPECT_EQ(lines[i].find('\t', tab + 1), std::string::npos) << lines[i];
        EXPECT_LT(tab + 1, lines[i].size()) << lines[i];
    }
    EXPECT_EQ(lines[2], "[F1]\tShow about (this) or HTML help");
    EXPECT_EQ(lines[11], "[F12]\tExit Kirvo");
    EXPECT_EQ(lines[13], "[Ctrl]+[F2-F12]\tChange file frontend position");
    // The text ends in two line breaks, which leave two empty entries.
    EXPECT_EQ(lines[14], "");
    EXPECT_EQ(lines[15], "");
}

TEST(StringTable, JapaneseHelpTextCoversEveryWindow) {
    const auto lines = linesOf(1001);
    ASSERT_EQ(lines.size(), 55u);
    EXPECT_EQ(lines[0], "ショートカットキー一覧");
    EXPECT_EQ(lines[2], "(すべてのウインドウ)");
    EXPECT_EQ(lines[14], "  (メインウインドウ)");
    EXPECT_EQ(lines[40], "(設定ウインドウ)");
    EXPECT_EQ(lines[46], "(Logウインドウ)");
    for (std::size_t rule : {3u, 15u, 41u, 47u}) EXPECT_EQ(lines[rule], kRule) << rule;
    for (std::size_t empty : {1u, 12u, 13u, 38u, 39u, 44u, 45u, 50u, 51u, 52u, 53u, 54u}) {
        EXPECT_EQ(lines[empty], "") << empty;
    }

    // Key line, then its description indented by exactly one ideographic space.
    struct Block { std::size_t first, end; };
    for (const Block block : {Block{4, 12}, Block{16, 38}, Block{42, 44}, Block{48, 50}}) {
        for (std::size_t i = block.first; i < block.end; i += 2) {
            EXPECT_EQ(lines[i].front(), '[') << i;
            const std::string& description = lines[i + 1];
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            EXPECT_EQ(description.rfind(kIdeographicSpace, 0), 0u) << i + 1;
            EXPECT_NE(description.rfind(kIdeographicSpace + kIdeographicSpace, 0), 0u) << i + 1;
            EXPECT_GT(description.size(), kIdeographicSpace.size()) << i + 1;
        }
    }
    EXPECT_EQ(lines[5], "\u3000ウインドウ位置の移動");
    EXPECT_EQ(lines[11], "\u3000ウインドウサイズの変更(小幅)");
    EXPECT_EQ(lines[16], "[F1]");
    EXPECT_EQ(lines[17], "\u3000About/ヘルプ表示(※2)");
    EXPECT_EQ(lines[36], "[Ctrl]+[F2～F12]");
    EXPECT_EQ(lines[37], "\u3000ランチャー表示位置切替");
    EXPECT_EQ(lines[43], "\u3000ウインドウを閉じる（キャンセル終了）");
    EXPECT_EQ(lines[48], "[F1]～[F12], [Esc]");
    EXPECT_EQ(findString(1001)->find('\t'), std::string_view::npos);
}

TEST(StringTable, LoadResStringAddsTheLanguageOffset) {
    EXPECT_EQ(LoadResString(7, kEnglishOffset), " File");
    EXPECT_EQ(LoadResString(7, kJapaneseOffset), "ファイル");
}

// The table holds the Windows wording on each platform; elsewhere LoadResString replaces it at
// lookup, in both languages. On Windows only the English texts are compared.
TEST(StringTable, TextsThatNameWindowsThingsUseThePlatformsWords) {
    const struct {
        int id;
        const char* windows;
        const char* posix;
        const char* posixJapanese;
    } cases[] = {
        {182, "BAT script", "Shell script", "シェルスクリプト"},
        {231, "Use player (Windows application)", "Use player (program)", "プレイヤー（プログラム）を使用する"},
        {234, "Step mode (for BAT-script debug)", "Step mode (for script debug)",
         "ステップ実行する（スクリプト・デバッグ用）"},
        {283, "Console application", "Console application", "コンソールプログラム設定"},
        {306, "DOS program folder not found.", "Console program folder not found.",
         "コンソールプログラムの指定フォルダが見つかりません。"},
        {307, "Windows program not found.", "Program not found.", "プログラムが見つかりません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
#ifdef _WIN32
        EXPECT_EQ(LoadResString(c.id, kEnglishOffset), c.windows);
#else
        EXPECT_EQ(LoadResString(c.id, kEnglishOffset), c.posix);
        EXPECT_EQ(LoadResString(c.id, kJapaneseOffset), c.posixJapanese);
        EXPECT_EQ(findString(c.id).value_or(""), c.windows) << "the Windows text stays in the table";
#endif
    }
    EXPECT_EQ(LoadResString(7, kEnglishOffset), " File") << "other ids are left alone";
}

TEST(StringTable, AbsentIdGivesAPlaceholderReportedOnce) {
    testing::internal::CaptureStderr();
    // 100 has no Japanese partner: 100 + 1000 = 1100 is not in the table.
    const std::string first = LoadResString(100, kJapaneseOffset);
    const std::string second = LoadResString(100, kJapaneseOffset);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, "[missing text 1100]");
    EXPECT_EQ(second, first);
    EXPECT_NE(report.find("1100"), std::string::npos) << report;
    // First and last occurrence coincide, so the id is reported once for the two calls.
    EXPECT_EQ(report.find("1100"), report.rfind("1100")) << report;
}

// The match is exact in case and blanks; the other values tried here, even an empty one, give the
// English offset 0.
TEST(StringTable, LanguageOffsetNeedsExactlyJapanese) {
    struct Case { const char* value; int offset; };
    const Case cases[] = {
        {"Japanese", 1000}, {"japanese", 0}, {"JAPANESE", 0}, {"", 0},
        {"English", 0},     {"Japanese ", 0}, {" Japanese", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageOffsetFor(c.value), c.offset) << '"' << c.value << '"';
}

TEST(StringTableFormat, ParsesEntriesContinuationsAndEscapes) {
    struct Case { const char* data; int id; const char* text; };
    // A '+' line appends a line break and its text, a bare '+' just an empty line. Only the first
    // tab separates, so entry 9 keeps its second one. In entry 8 the doubled backslash becomes one
    // backslash and the n after it stays a letter, while the last \n becomes a line break.
    const Case cases[] = {
        {"5\tA\n+\tB\n+\n+\tC\\tD\n", 5, "A\nB\n\nC\tD"},
        {"5\tA\r\n+\tB\r\n", 5, "A\nB"},
        {"# comment\n\n7\t File  \n", 7, " File  "},
        {"8\ta\\\\n\\n", 8, "a\\n\n"},
        {"9\ta\tb", 9, "a\tb"},
        {"3\t", 3, ""},
        {"1\tx\n2\ty", 2, "y"},
    };
    for (const auto& c : cases) {
        const StringTable table = parseStringTable(c.data);
        EXPECT_EQ(table.error, "") << c.data;
        const auto it = table.texts.find(c.id);
        ASSERT_NE(it, table.texts.end()) << c.data;
        EXPECT_EQ(it->second, c.text) << c.data;
    }
}

TEST(StringTableFormat, ReportsTheFirstFaultWithItsLine) {
    struct Case { const char* data; const char* error; };
    // Lines are counted from 1, blank and comment lines included. Such a line also ends the entry
    // before it, so a '+' after it has nothing to continue.
    const Case cases[] = {
        {"x\tA", "line 1: bad id"},
        {"\tA", "line 1: bad id"},
        {"12a\tA", "line 1: bad id"},
        {"-5\tA", "line 1: bad id"},
        {"1234567890\tA", "line 1: bad id"},
        {"5 A", "line 1: no tab"},
        {"5\tA\n6\tB\n5\tC", "line 3: duplicate id 5"},
        {"+\tA", "line 1: continuation"},
        {"5\tA\n\n+\tB", "line 3: continuation"},
        {"5\tA\n# note\n+\tB", "line 3: continuation"},
        {"5\tA\n+B", "line 2: '+' must be followed by a tab"},
        {"5\ta\\q", "line 1: bad escape"},
        {"5\ta\\", "line 1: bad escape"},
        {"5\ta\n+\tb\\r", "line 2: bad escape"},
    };
    for (const auto& c : cases) {
        const std::string error = parseStringTable(c.data).error;
        // Only the start is compared, so a message may go on after the expected words.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.data << " -> " << error;
    }
}

}  // namespace
}  // namespace kirvo
