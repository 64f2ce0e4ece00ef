/*
 * Tests the grid types and the builders every symbol is drawn on: BitMatrix packing and its side
 * limit, ModuleRow appends of each kind against a one-character-a-module model, and the builders
 * that turn a module row or a four-state letter string into a Symbol. Grids are compared as
 * '#'/'.' text from picture or row_text, or against the support reference replication, so a
 * mismatch points at the module. Error messages, kind names and internal failures are checked
 * last.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/module_row.h"
#include "core/symbol.h"
#include "tests/support/bar_grid_reference.h"

namespace orvantis {
namespace {

// One string per row, '#' dark and '.' light.
std::vector<std::string> picture(const BitMatrix& m) {
    std::vector<std::string> rows;
    for (std::size_t y = 0; y < m.height; ++y) {
        std::string row;
        for (std::size_t x = 0; x < m.width; ++x) row += m.get(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Bits past `width` in the last word of every row stay clear.
bool padding_is_clear(const BitMatrix& m) {
    // A width on a word boundary leaves no padding; otherwise the mask covers the bits at and
    // above width % 64, so width 130 checks bits 2 to 63 of each row's third word.
    if (m.width % 64 == 0) return true;
    const std::uint64_t outside = ~((std::uint64_t{1} << (m.width % 64)) - 1);
    for (std::size_t y = 0; y < m.height; ++y)
        if (m.row(y)[m.words_per_row - 1] & outside) return false;
    return true;
}

TEST(BitMatrix, PacksSixtyFourModulesToAWordLowBitFirst) {
    // 130 modules need three words a row: two full ones and a third holding modules 128 and 129.
    BitMatrix m(130, 2);
    EXPECT_EQ(m.words_per_row, 3u);
    EXPECT_EQ(m.words.size(), 6u);
    m.set(0, 0);
    m.set(63, 0);
    m.set(64, 1);
    m.set(129, 1);
    // Module x of row y is bit x % 64 of word y * words_per_row + x / 64: module 63 is the top bit
    // of the first word, module 129 is bit 1 of row 1's last word.
    EXPECT_EQ(m.words[0], (std::uint64_t{1} << 63) | 1u);
    EXPECT_EQ(m.words[3 + 1], 1u);
    EXPECT_EQ(m.words[3 + 2], 2u);
    // A zero width allocates nothing, whatever the height.
    EXPECT_EQ(BitMatrix(0, 5).words_per_row, 0u);
    EXPECT_TRUE(BitMatrix(0, 5).words.empty());
}

// The row as '#'/'.' text, read through words() as a writer reads it.
std::string row_text(ModuleRow& row) {
    const std::span<const std::uint64_t> words = row.words();
    // The span holds whole words only, the width rounded up to a multiple of 64.
    EXPECT_EQ(words.size(), (row.width() + 63) / 64);
    std::string text;
    for (std::size_t x = 0; x < row.width(); ++x) text += (words[x / 64] >> (x % 64)) & 1u ? '#' : '.';
    if (row.width() % 64 != 0) {
        EXPECT_EQ(words.back() >> (row.width() % 64), 0u) << "bits past the width";
    }
    return text;
}

// Random appends of every kind, against the same modules kept one character each; the
// rows run past the 1,023 modules kept inside the object.
TEST(ModuleRow, AppendsMatchModuleByModuleAtEveryWordBoundary) {
    // A fixed seed gives every run the same appends, so a failure repeats.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 200; ++trial) {
        ModuleRow row;
        std::string expected;
        const int appends = std::uniform_int_distribution<int>(0, 180)(rng);
        for (int k = 0; k < appends; ++k) {
            const int kind = std::uniform_int_distribution<int>(0, 3)(rng);
            if (kind == 0) {
                // Counts reach 64 to cover a full-word append; the mask is skipped then, since
                // shifting a 64-bit one by 64 is undefined.
                const std::size_t count = std::uniform_int_distribution<std::size_t>(0, 64)(rng);
                std::uint64_t bits = std::uniform_int_distribution<std::uint64_t>()(rng);
                if (count < 64) bits &= (std::uint64_t{1} << count) - 1;
                row.append_bits(bits, count);
                for (std::size_t i = 0; i < count; ++i) expected += (bits >> i) & 1u ? '#' : '.';
            } else if (kind == 1) {
                // Runs of up to 150 can cross two word boundaries in one append.
                const std::size_t count = std::uniform_int_distribution<std::size_t>(0, 150)(rng);
                const bool dark = rng() % 2 == 0;
                row.append_run(count, dark);
                expected.append(count, dark ? '#' : '.');
            } else if (kind == 2) {
                std::vector<std::uint8_t> widths(std::uniform_int_distribution<std::size_t>(0, 9)(rng));
                for (auto& w : widths) w = static_cast<std::uint8_t>(rng() % 5);  // 0 switches the colour only
                const bool dark_first = rng() % 2 == 0;
                row.append_widths(widths, dark_first);
                bool dark = dark_first;
                for (std::uint8_t w : widths) {
                    expected.append(w, dark ? '#' : '.');
                    dark = !dark;
                }
            } else {
                std::vector<std::uint8_t> bytes(std::uniform_int_distribution<std::size_t>(0, 140)(rng));
                for (auto& b : bytes) b = static_cast<std::uint8_t>(rng() % 3);  // any non-zero byte is dark
                row.append_module_bytes(bytes);
                for (std::uint8_t b : bytes) expected += b ? '#' : '.';
            }
            // Reading the words every 17th append checks that words() leaves the row appendable at
            // any fill.
            if (k % 17 == 0) {
                ASSERT_EQ(row_text(row), expected) << "reading the words mid-way changes nothing";
            }
        }
        ASSERT_EQ(row.width(), expected.size());
        ASSERT_EQ(row_text(row), expected);

        // Copies and moves carry every module, inside the object or spilled, and go on appending.
        ModuleRow copy = row;
        ModuleRow moved = std::move(copy);
        ModuleRow assigned;
        // The target already holds 70 modules of its own, which the assignment must replace rather
        // than extend.
        assigned.append_run(70, true);
        assigned = moved;
        for (ModuleRow* r : {&moved, &assigned}) {
            r->append_bits(0b101, 3);
            EXPECT_EQ(row_text(*r), expected + "#.#");
        }
        // Appends to the copies leave the source row as it was, so no storage is shared between
        // them.
        EXPECT_EQ(row_text(row), expected);
    }
}

// Rows of up to 1,023 modules are kept inside the object, a copy's inside the copy; the
// 1,024th module moves the row to the heap.
TEST(ModuleRow, StaysInsideTheObjectUpTo1023Modules) {
    // std::less and std::less_equal give a total order over pointers, which raw comparison does
    // not across unrelated objects; the lambda asks whether words() points into the object's own
    // bytes.
    const auto inside = [](ModuleRow& row) {
        const auto* words = reinterpret_cast<const std::byte*>(row.words().data());
        const auto* self = reinterpret_cast<const std::byte*>(&row);
        return std::less_equal<>{}(self, words) && std::less<>{}(words, self + sizeof row);
    };
    ModuleRow row;
    row.append_run(1023, true);
    EXPECT_TRUE(inside(row));
    ModuleRow copy = row;
    EXPECT_TRUE(inside(copy));
    EXPECT_EQ(row_text(copy), std::string(1023, '#'));
    // One more module, of either colour, moves the words out of the object.
    row.append_run(1, false);
    EXPECT_FALSE(inside(row));
    EXPECT_EQ(row_text(row), std::string(1023, '#') + '.');
}

TEST(ModuleRow, PatternsFromTablesAreInRowOrder) {
    // A pattern written as a binary literal, first module leftmost, is stored reversed with the
    // first module in bit 0: 0001101 becomes 1011000.
    constexpr ModulePattern printed = pattern_from_msb_first(0b0001101, 7);  // EAN set A '0'
    EXPECT_EQ(printed.bits, 0b1011000u);
    EXPECT_EQ(printed.count, 7u);
    constexpr std::array<std::uint8_t, 4> widths = {2, 0, 3, 1};  // the 0 joins the two bars
    // Widths 2, 0, 3, 1 alternate from dark: two dark, none light, three dark, one light, so five
    // dark modules then a light one, 011111.
    constexpr ModulePattern runs = pattern_from_widths(widths);
    EXPECT_EQ(runs.bits, 0b11111u);
    EXPECT_EQ(runs.count, 6u);
    // Starting light, the same widths give five light modules then one dark, 100000.
    EXPECT_EQ(pattern_from_widths(widths, false).bits, 0b100000u);
}

struct LinearCase {
    const char* name;
    Symbology symbology;
    EncodeOptions options;
    std::vector<std::string> rows;
    std::uint32_t quiet_zone;
};

EncodeOptions with_bars(std::optional<std::uint32_t> height, bool bearers = false,
                        std::optional<std::uint32_t> quiet = std::nullopt) {
    EncodeOptions o;
    o.bar_height = height;
    o.bearer_bars = bearers;
    o.quiet_zone = quiet;
    return o;
}

TEST(BuildLinearSymbol, ReplicatesTheRowWithOptionalBearers) {
    // The same five modules are built under each case's options: bar height 0 still draws one row,
    // bearers add two full dark rows above and below the bars, ITF-14 gets them without asking,
    // and a quiet zone option, 0 included, replaces the catalogue default, which is 10 for Code
    // 128.
    const std::vector<std::uint8_t> modules = {1, 0, 1, 1, 0};
    // clang-format off
    const LinearCase cases[] = {
        {"bar height 2", Symbology::Code128, with_bars(2), {"#.##.", "#.##."}, 10},
        {"bar height 0 reads as 1", Symbology::Code128, with_bars(0), {"#.##."}, 10},
        {"bar height 0 with bearers", Symbology::Code128, with_bars(0, true),
         {"#####", "#####", "#.##.", "#####", "#####"}, 10},
        {"ITF-14 always has bearers", Symbology::Itf14, with_bars(1, false, 3),
         {"#####", "#####", "#.##.", "#####", "#####"}, 3},
        {"quiet zone 0 is kept", Symbology::Ean13, with_bars(1, false, 0), {"#.##."}, 0},
    };
    // clang-format on
    for (const LinearCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Symbol s = build_linear_symbol(c.symbology, modules, "HRT", c.options).value();
        EXPECT_EQ(picture(s.modules), c.rows);
        EXPECT_EQ(s.quiet_zone, c.quiet_zone);
        EXPECT_TRUE(padding_is_clear(s.modules));
    }
}

TEST(BuildLinearSymbol, TakesDefaultsAndFieldsFromTheCatalogue) {
    const std::vector<std::uint8_t> modules(95, 1);
    // With no options every field comes from the EAN-13 catalogue entry: 60 rows of bars, a quiet
    // zone of 11 and the ISO 15424 identifier.
    const Symbol s = build_linear_symbol(Symbology::Ean13, modules, "5901234123457", EncodeOptions{}).value();
    EXPECT_EQ(s.symbology, Symbology::Ean13);
    EXPECT_EQ(s.kind, SymbologyKind::Linear);
    EXPECT_EQ(s.modules.width, 95u);
    EXPECT_EQ(s.modules.height, 60u);
    EXPECT_EQ(s.quiet_zone, 11u);
    EXPECT_EQ(s.human_readable, "5901234123457");
    EXPECT_EQ(s.version_label, "1D (95 modules)");
    EXPECT_STREQ(s.iso15424, "]E0");
    EXPECT_FALSE(s.bar_states.has_value());
    EXPECT_TRUE(padding_is_clear(s.modules));

    const Symbol itf = build_linear_symbol(Symbology::Itf14, modules, "", EncodeOptions{}).value();
    EXPECT_EQ(itf.modules.height, 64u);  // 60 rows of bars and 4 of bearers
    EXPECT_TRUE(padding_is_clear(itf.modules));
}

// The grid is stored a word at a time: rows of up to four words from registers, longer
// ones by doubling copies. Module by module it is the row repeated over the bar height,
// with bearers where asked for, and any non-zero module byte is dark.
TEST(BuildLinearSymbol, GridIsTheRowRepeatedModuleByModule) {
    const std::vector<std::uint8_t> bytes = {1, 0, 2, 255, 0, 0, 7};
    EXPECT_EQ(picture(build_linear_symbol(Symbology::Code128, bytes, "", with_bars(1)).value().modules),
              std::vector<std::string>{"#.##..#"});

    std::mt19937 rng(11);
    // Widths sit at and around word boundaries, below and above four words, up to a row of 1100
    // modules.
    for (std::size_t width : {0, 1, 63, 64, 65, 128, 191, 256, 257, 300, 1100}) {
        std::vector<std::uint8_t> modules(width);
        // A third of the modules are forced light and the rest take any byte value, so every
        // non-zero value must read as dark.
        for (auto& m : modules) m = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0 : rng() % 256);
        const BitMatrix row = testing::pack_module_row(modules);
        for (std::uint32_t height : {0u, 1u, 2u, 5u, 50u})
            for (bool bearers : {false, true}) {
                SCOPED_TRACE(std::to_string(width) + " modules, bar height " + std::to_string(height) +
                             (bearers ? " with bearers" : ""));
                const Symbol s =
                    build_linear_symbol(Symbology::Code128, modules, "", with_bars(height, bearers)).value();
                // Each height and bearer choice is checked against the support reference built
                // from the same packed row.
                EXPECT_EQ(s.modules, testing::replicate_bar_row(row, height, bearers));
            }
    }
}

// Bars take the even columns with a light column between them, so four letters give width 7, and
// row 0 is the top of the eight.
TEST(FourStateMatrix, DrawsEachLetterInItsRows) {
    // A ascender 0-4, D descender 3-7, F full 0-7, T tracker 3-4.
    EXPECT_EQ(picture(build_four_state_matrix("ADFT")), (std::vector<std::string>{
                                                            "#...#..",
                                                            "#...#..",
                                                            "#...#..",
                                                            "#.#.#.#",
                                                            "#.#.#.#",
                                                            "..#.#..",
                                                            "..#.#..",
                                                            "..#.#..",
                                                        }));
    // Case matters: a, d and f draw as their capitals; H is full, L low; h, l, t and
    // any other byte are trackers.
    const std::pair<char, const char*> letters[] = {
        {'a', "#####..."}, {'d', "...#####"}, {'f', "########"}, {'H', "########"},
        {'L', ".....###"}, {'h', "...##..."}, {'l', "...##..."}, {'t', "...##..."},
        {'T', "...##..."}, {'X', "...##..."}, {'0', "...##..."},
    };
    // Each letter drawn alone gives one column, read top row first.
    for (const auto& [letter, column] : letters) {
        const BitMatrix m = build_four_state_matrix(std::string(1, letter));
        ASSERT_EQ(m.width, 1u);
        std::string drawn;
        for (std::size_t y = 0; y < 8; ++y) drawn += m.get(0, y) ? '#' : '.';
        EXPECT_EQ(drawn, column) << letter;
    }
    // An empty string still gives all eight rows, with no columns.
    const BitMatrix empty = build_four_state_matrix("");
    EXPECT_EQ(empty.width, 0u);
    EXPECT_EQ(empty.height, 8u);
}

TEST(BuildFourStateSymbol, KeepsTheLettersAndIgnoresBarOptions) {
    EncodeOptions o = with_bars(40, true);
    // Bar height 40 and bearers are ignored: the grid stays 8 rows for 4 bars and the quiet zone
    // defaults to 2, while an explicit quiet zone option does take effect.
    const Symbol s = build_four_state_symbol(Symbology::Rm4scc, "ADFT", "HRT", o);
    EXPECT_EQ(s.kind, SymbologyKind::FourState);
    EXPECT_EQ(s.modules.width, 7u);
    EXPECT_EQ(s.modules.height, 8u);
    EXPECT_EQ(s.quiet_zone, 2u);
    EXPECT_EQ(s.version_label, "4-State (4 bars)");
    EXPECT_EQ(s.bar_states, std::optional<std::string>("ADFT"));
    EXPECT_EQ(s.human_readable, "HRT");
    EXPECT_STREQ(s.iso15424, "]X0");
    o.quiet_zone = 9;
    EXPECT_EQ(build_four_state_symbol(Symbology::Kix, "T", "", o).quiet_zone, 9u);
}

TEST(ScaleRows, RepeatsEveryRowFactorTimes) {
    // Width 70 puts the second set module past the first word.
    BitMatrix grid(70, 2);
    grid.set(0, 0);
    grid.set(69, 1);
    // Factors 0 and 1 both return the grid unchanged.
    EXPECT_EQ(scale_rows(grid, 0), grid);
    EXPECT_EQ(scale_rows(grid, 1), grid);
    const BitMatrix tripled = scale_rows(grid, 3);
    ASSERT_EQ(tripled.width, 70u);
    ASSERT_EQ(tripled.height, 6u);
    for (std::size_t y = 0; y < 6; ++y) {
        EXPECT_EQ(tripled.get(0, y), y < 3) << y;
        EXPECT_EQ(tripled.get(69, y), y >= 3) << y;
    }
    // A grid with no rows stays empty at any factor.
    EXPECT_EQ(scale_rows(BitMatrix(5, 0), 4).height, 0u);
}

TEST(SymbologyKind, WritesItsName) {
    const std::pair<SymbologyKind, const char*> kinds[] = {
        {SymbologyKind::Linear, "Linear"},     {SymbologyKind::Matrix, "Matrix"},
        {SymbologyKind::Stacked, "Stacked"},   {SymbologyKind::FourState, "FourState"},
        {SymbologyKind::TwoTrack, "TwoTrack"}, {SymbologyKind::Hexagonal, "Hexagonal"},
        {SymbologyKind::DotGrid, "DotGrid"},
    };
    for (const auto& [kind, name] : kinds) {
        // Starting from '>' shows that the name is appended, not assigned.
        std::string out = ">";
        write_symbology_kind_name(kind, out);
        EXPECT_EQ(out, std::string(">") + name);
    }
}

// invalid_check_digit takes the expected character before the one found, and data_too_large the
// maximum before the actual size; code points are written as UTF-8, and symbology ids are printed
// over the full 32-bit range.
TEST(FormatErrorMessage, FillsEveryTemplate) {
    // clang-format off
    const std::pair<EncodeError, const char*> cases[] = {
        {EncodeError::empty_input(), "input data must not be empty"},
        {EncodeError::invalid_character("Code 39", U'a', 3), "Code 39: invalid character 'a' at index 3"},
        {EncodeError::invalid_character("Code 128", U'\u20AC', 0), "Code 128: invalid character '\xE2\x82\xAC' at index 0"},
        {EncodeError::invalid_length("EAN-13", "12 or 13 digits", 5), "EAN-13: invalid length 5 (expected 12 or 13 digits)"},
        {EncodeError::invalid_check_digit("GS1", U'3', U'4'), "GS1: invalid check digit '4' (expected '3')"},
        {EncodeError::data_too_large("QR Code", 7089, 10000), "QR Code: payload too large (10000 > max 7089)"},
        {EncodeError::invalid_gs1_syntax("unterminated AI bracket"), "GS1 syntax error: unterminated AI bracket"},
        {EncodeError::invalid_option("ecc"), "invalid option: ecc"},
        {EncodeError::unsupported_symbology(999), "unsupported symbology id: 999"},
        {EncodeError::unsupported_symbology(4294967295u), "unsupported symbology id: 4294967295"},
    };
    // clang-format on
    for (const auto& [error, message] : cases) EXPECT_EQ(format_error_message(error), message);
    // The sink form appends, with no line end.
    std::string out = "x: ";
    format_error_message(EncodeError::empty_input(), out);
    EXPECT_EQ(out, "x: input data must not be empty");
}

TEST(InternalFailure, ThrowsInsteadOfEndingTheProcess) {
    // The throw lets a test observe a broken invariant as an exception it can catch.
    EXPECT_THROW(internal_failure("broken invariant"), InternalError);
}

TEST(BitMatrix, RefusesASideNoWriterCouldDraw) {
    // A bar height of 2^31-1 with bearers gives 2^31+3 rows: refused before any allocation.
    EXPECT_THROW(BitMatrix(95, std::size_t{0x7FFFFFFF} + 4), InternalError);
    // A width of 2^31 modules is refused the same way.
    EXPECT_THROW(BitMatrix(std::size_t{1} << 31, 1), InternalError);
}

}  // namespace
}  // namespace orvantis
