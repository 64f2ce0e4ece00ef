/*
 * Tests for the Aztec encoder family. Most tests encode payloads with encode_aztec_family and read
 * them back through zxing-cpp, and some runs also through a zxing-wasm reader in one batch. Others
 * inspect the encoder's internals directly: the bit costs from build_aztec_bit_stream, the word
 * stuffing from stuff_aztec_words, the AZTEC_CONFIGURATIONS table, the reference grid and the mode
 * message ring. The helpers at the top shape options and payloads. The ring helpers rebuild GF(16)
 * arithmetic by shifts, so the mode message is checked without the library's own tables. The error
 * tests compare formatted messages with ones built from the EncodeError factories.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/families.h"
#include "core/matrix/aztec.h"
#include "core/payloads.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/zxing_wasm_oracle.h"

namespace orvantis {
namespace {

// Default options with only the error-correction level changed. The tests pass 0 to 4, and also 5
// and 255 to see how out-of-range levels are treated.
EncodeOptions level(std::uint8_t ecc) {
    EncodeOptions o;
    o.ecc_level = ecc;
    return o;
}

// On failure it records a non-fatal failure with the formatted error and returns a default Symbol,
// so the calling test keeps running on an empty symbol instead of stopping.
Symbol encode_ok(Symbology s, std::string_view payload, const EncodeOptions& options = {}) {
    Result<Symbol> r = encode_aztec_family(s, payload, options);
    if (!r) {
        ADD_FAILURE() << "encode failed: " << format_error_message(r.error());
        return {};
    }
    return std::move(r).value();
}

// zxing-cpp with a two-module quiet zone around the symbol.
testing::Decoded read_back(const Symbol& symbol) {
    return testing::decode_with_zxing(testing::rasterize(symbol, 3, 2), symbol);
}

// ASSERT_TRUE here returns only from this helper, so a missed decode ends this check and lets the
// caller's loop go on to the next payload or level. "]z0" is the identifier expected for plain
// Aztec data.
void expect_round_trip(const Symbol& symbol, std::string_view expected) {
    const testing::Decoded d = read_back(symbol);
    ASSERT_TRUE(d.found) << symbol.version_label << ": " << d.error;
    EXPECT_EQ(d.bytes, expected) << symbol.version_label;
    EXPECT_EQ(d.symbology_identifier, "]z0") << symbol.version_label;
}

// All 256 byte values in ascending order, so every byte, NUL and those above 127 included, has to
// come back unchanged.
std::string bytes_0_to_255() {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

// Repeats `piece` and cuts the result to exactly n bytes. For example, pattern("abc", 7) gives
// "abcabca", and n of 0 gives an empty string because the loop never runs.
std::string pattern(std::string_view piece, std::size_t n) {
    std::string s;
    while (s.size() < n) s += piece;
    s.resize(n);
    return s;
}

// The run between two upper-case letters.
std::string framed(std::string_view run) {
    // Puts upper-case letters on both sides of the run, so the run has to be entered and left in
    // the middle of the stream rather than at its start or end.
    std::string s(1, 'X');
    s.append(run);
    s.push_back('Y');
    return s;
}

// ---------------------------------------------------------------------------
// Decoder round trips

struct NamedPayload {
    // Shown through SCOPED_TRACE so a failure names the payload.
    const char* name;
    std::string bytes;
};

// Fourteen payloads times five levels gives 70 symbols. Each must keep the raw bytes as
// human_readable and decode back to the same bytes.
TEST(AztecRoundTrip, EveryCharacterClassAtEveryLevel) {
    // clang-format off
    const NamedPayload payloads[] = {
        {"upper and space", "HELLO WORLD ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"single upper", "A"},
        {"single space", " "},
        {"lower", "the quick brown fox jumps over the lazy dog"},
        {"mixed controls", std::string("\x01\x02\x1b\x1c\x1d\x1e\x1f\x7f@\\^_`|~\t\r\n", 18)},
        {"punctuation", "!\"#$%&'()*+,-./:;<=>?[]{}"},
        {"digits", "0123456789012345678901234567890123"},
        {"binary", bytes_0_to_255()},
        {"NUL only", std::string(1, '\0')},
        {"UTF-8", "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE2\x82\xAC 100"},
        {"alternating", "aAbBcC dD1E2F3 G.H,I;J"},
        {"binary run of 31", framed(pattern("abc", 31))},
        {"binary run of 32", framed(pattern("abc", 32))},
        {"binary run of 33", pattern("xyz", 33)},
    };
    // clang-format on
    for (const NamedPayload& p : payloads) {
        for (std::uint8_t ecc = 0; ecc <= 4; ++ecc) {
            SCOPED_TRACE(std::string(p.name) + " at level " + std::to_string(ecc));
            const Symbol s = encode_ok(Symbology::Aztec, p.bytes, level(ecc));
            EXPECT_EQ(s.human_readable, p.bytes);
            expect_round_trip(s, p.bytes);
        }
    }
}

// The longest prefix of `piece` repeated that the encoder puts into each configuration.
std::map<std::string, std::string> longest_per_label(std::string_view piece, std::uint8_t ecc, std::size_t max_n) {
    // The map is keyed by version_label, and the payload grows one byte per step, so each label
    // ends up holding the longest payload that still landed on it. The loop stops at the first
    // failed encode, so a large max_n costs nothing past capacity. Map iteration runs in label
    // string order, not in size order.
    std::map<std::string, std::string> longest;
    for (std::size_t n = 1; n <= max_n; ++n) {
        const std::string payload = pattern(piece, n);
        Result<Symbol> r = encode_aztec_family(Symbology::Aztec, payload, level(ecc));
        if (!r) break;
        longest[r->version_label] = payload;
    }
    return longest;
}

// The search runs at level 0. The set of labels seen must equal the expected set exactly, so a
// configuration that is skipped, or one that is never expected, both fail.
TEST(AztecRoundTrip, EveryReachableSizeNearItsCapacity) {
    // Compact L1..L4 come first; full L1..L3 hold less than compact L4, so the
    // first full symbol is L4.
    const std::map<std::string, std::string> longest = longest_per_label("Aztec CODE 24778-2008! ", 0, 2000);
    // Expected labels must match the encoder's format character for character. For example, the
    // full four-layer entry of side 31 gives "Aztec Full L4 (31x31)".
    std::set<std::string> expected;
    for (const AztecConfiguration& c : AZTEC_CONFIGURATIONS) {
        if (!c.compact && c.layers < 4) continue;
        const std::string side = std::to_string(c.size);
        expected.insert(std::string("Aztec ") + (c.compact ? "Compact" : "Full") + " L" + std::to_string(c.layers) +
                        " (" + side + "x" + side + ")");
    }
    std::set<std::string> seen;
    std::vector<testing::Raster> rasters;
    for (const auto& [label, payload] : longest) {
        seen.insert(label);
        // Re-encodes with default options, which here give the same level as the level-0 search,
        // so each payload lands on the same label again.
        const Symbol s = encode_ok(Symbology::Aztec, payload);
        SCOPED_TRACE(label + " with " + std::to_string(payload.size()) + " bytes");
        EXPECT_EQ(s.modules.width, s.modules.height);
        expect_round_trip(s, payload);
        // Rasters are pushed in the map's order, so decoded[k] in the second loop lines up with
        // the same label and payload.
        rasters.push_back(testing::rasterize(s, 3, 2));
    }
    EXPECT_EQ(seen, expected);

    // The second reader agrees, all sizes in one run.
    const std::vector<testing::Decoded> decoded =
        testing::decode_with_zxing_wasm(rasters, testing::zxing_wasm_format_for(Symbology::Aztec));
    // Guards the indexing of decoded below.
    ASSERT_EQ(decoded.size(), rasters.size());
    std::size_t k = 0;
    for (const auto& [label, payload] : longest) {
        const testing::Decoded& d = decoded[k++];
        ASSERT_TRUE(d.found) << label << ": " << d.error;
        EXPECT_EQ(d.bytes, payload) << label;
        EXPECT_EQ(d.symbology_identifier, "]z0") << label;
    }
}

// For each level from 1 to 4 and for two kinds of content, this finds the longest payload that
// still encodes, then checks its size and its round trip.
TEST(AztecRoundTrip, LargestPayloadAtEachLevel) {
    // Binary bytes that never stuff, and upper-case letters: the longest that fits, per level.
    for (std::uint8_t ecc : {1, 2, 3, 4}) {
        for (std::string_view piece :
             {std::string_view("0123456789abcdef"), std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ ")}) {
            std::size_t lo = 1, hi = 8000;  // lo fits, hi does not
            // The invariant is that lo encodes and hi does not, which assumes fitting is monotonic
            // in length. The loop ends with hi = lo + 1, after about 13 halvings of 8000.
            while (hi - lo > 1) {
                const std::size_t mid = (lo + hi) / 2;
                (encode_aztec_family(Symbology::Aztec, pattern(piece, mid), level(ecc)).ok() ? lo : hi) = mid;
            }
            const std::string payload = pattern(piece, lo);
            SCOPED_TRACE("level " + std::to_string(ecc) + ", " + std::to_string(lo) + " bytes");
            const Symbol s = encode_ok(Symbology::Aztec, payload, level(ecc));
            // At every level the longest payload needs the biggest configuration, the 151-module
            // full L32 that ends the table.
            EXPECT_EQ(s.modules.width, 151u);
            expect_round_trip(s, payload);
        }
    }
}

TEST(AztecRoundTrip, RunLongerThan2047BytesSplits) {
    // 2048 lower-case letters: runs of 2047 and 1. Fits only at the 11 % level.
    const std::string payload(2048, 'a');
    expect_round_trip(encode_ok(Symbology::Aztec, payload, level(1)), payload);
}

TEST(AztecRoundTrip, RandomPayloads) {
    // A fixed seed keeps the 40 payloads the same on every run, so a failure can be reproduced.
    std::mt19937 rng(24778);
    // The last class is built with an explicit length of 7 because it holds a NUL, which would
    // otherwise end the literal.
    const std::string classes[] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ ", "abcdefghijklmnopqrstuvwxyz", "0123456789",
                                   "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
                                   std::string("\x00\x01\x0d\x1b\x7f\x80\xff", 7)};
    for (int round = 0; round < 40; ++round) {
        std::string payload;
        // Payload lengths run from 1 to 400.
        const std::size_t n = 1 + rng() % 400;
        while (payload.size() < n) {
            // Each step appends a run of 1 to 12 characters from one class, so mode changes and
            // shifts alternate often.
            const std::string& cls = classes[rng() % std::size(classes)];
            for (std::size_t k = 1 + rng() % 12; k > 0 && payload.size() < n; --k) payload += cls[rng() % cls.size()];
        }
        // Levels are drawn from 0 to 4.
        const auto ecc = static_cast<std::uint8_t>(rng() % 5);
        SCOPED_TRACE("round " + std::to_string(round));
        expect_round_trip(encode_ok(Symbology::Aztec, payload, level(ecc)), payload);
    }
}

// build_hibc_payload gives the expected text on its own. The symbol must show that text as
// human_readable, decode to it, and still report the HibcAztec symbology.
TEST(AztecRoundTrip, Hibc) {
    for (std::string_view payload : {"A123BJC5D6E71", "+A99912345/$$52001510X3", "H123ABC01234567890", "1 -./$+%"}) {
        const Result<std::string> hibc = build_hibc_payload(payload);
        ASSERT_TRUE(hibc.ok());
        const Symbol s = encode_ok(Symbology::HibcAztec, payload);
        EXPECT_EQ(s.symbology, Symbology::HibcAztec);
        EXPECT_EQ(s.human_readable, *hibc);
        expect_round_trip(s, *hibc);
    }
}

// ---------------------------------------------------------------------------
// Bit stream and stuffing

std::string bit_string(const AztecBits& bits) {
    // Bits are printed in stream order, so the expected strings below read left to right as they
    // are written.
    std::string s;
    for (std::size_t i = 0; i < bits.bit_count; ++i) s += bits.get(i) ? '1' : '0';
    return s;
}

// The costs follow from the cases. An upper-case letter or a space costs 5 bits. A lone 'a' costs
// a 5-bit Binary Shift, a 5-bit length and 8 bits, which is 18. A run of 31 still uses the short
// length, but 32 needs 5 + 5 + 11 = 21 bits of header. The 2048-byte case splits into a 2047-byte
// run and a 1-byte run.
TEST(AztecBitStream, CostsAndFields) {
    struct Case {
        std::string data;
        std::size_t bits;
    };
    const Case cases[] = {
        {"A", 5},
        {" ", 5},
        {"Z Z", 15},
        {"a", 5 + 5 + 8},
        {"aAa", 18 + 5 + 18},
        {std::string(31, 'a'), 10 + 31 * 8},
        {std::string(32, 'a'), 21 + 32 * 8},
        {std::string(2047, 'a'), 21 + 2047 * 8},
        {std::string(2048, 'a'), 21 + 2047 * 8 + 10 + 8},
        {"\xC3\xA9", 10 + 16},
    };
    // The size is streamed instead of the data, which can be binary or thousands of bytes long.
    for (const Case& c : cases) EXPECT_EQ(build_aztec_bit_stream(c.data).bit_count, c.bits) << c.data.size();

    // Space 1, 'A' 2, 'Z' 27, Binary Shift 31 with its length, bytes as they are.
    // clang-format off
    EXPECT_EQ(bit_string(build_aztec_bit_stream("A Z")), "00010" "00001" "11011");
    EXPECT_EQ(bit_string(build_aztec_bit_stream("Ab")), "00010" "11111" "00001" "01100010");
    const std::string long_run = bit_string(build_aztec_bit_stream(std::string(32, '1')));
    // A zero short length switches to the 11-bit long length, where 32 bytes are written as 1.
    EXPECT_EQ(long_run.substr(0, 21), "11111" "00000" "00000000001");
    const std::string short_run = bit_string(build_aztec_bit_stream(std::string(31, '1')));
    // Thirty-one bytes still fit the 5-bit length field, all ones, followed by the first '1' byte,
    // 0x31.
    EXPECT_EQ(short_run.substr(0, 18), "11111" "11111" "00110001");
    // clang-format on
}

// The builder stops just past AZTEC_MAX_CAPACITY_BITS, within 64 bits, instead of coding all ten
// million bytes. The caller can still tell that the data cannot fit.
TEST(AztecBitStream, StopsEarlyOnHugeInput) {
    const std::string huge(10'000'000, 'q');
    const AztecBits bits = build_aztec_bit_stream(huge);
    EXPECT_GT(bits.bit_count, AZTEC_MAX_CAPACITY_BITS);
    EXPECT_LT(bits.bit_count, AZTEC_MAX_CAPACITY_BITS + 64);
}

// Any character other than '1' becomes a 0 bit.
AztecBits bits_of(std::string_view s) {
    AztecBits b;
    for (char c : s) b.append(c == '1', 1);
    return b;
}

// Prints each word as w bits, highest first, separated by spaces. An empty vector gives "".
std::string word_string(const std::vector<std::uint16_t>& words, unsigned w) {
    std::string s;
    for (std::uint16_t v : words) {
        if (!s.empty()) s += ' ';
        for (int b = static_cast<int>(w) - 1; b >= 0; --b) s += ((v >> b) & 1) ? '1' : '0';
    }
    return s;
}

TEST(AztecStuffing, Examples) {
    struct Case {
        const char* bits;
        unsigned w;
        const char* words;
    };
    // The rule the cases show: when a word's first w - 1 bits are all equal, its last bit is the
    // opposite one and takes no input. For "000000000001" at w 12, eleven zeros give 000000000001.
    // The leftover 1 is padded with ones, and its first eleven bits are again equal, so it is
    // stuffed to 111111111110.
    const Case cases[] = {
        {"000000", 6, "000001 011111"},        // five zeros take a word; the last 0 is padded with ones
        {"111111", 6, "111110 111110"},        // five ones, then 1 padded to all ones: stuffed again
        {"101010", 6, "101010"},               // mixed top bits: no stuffing
        {"1010", 6, "101011"},                 // short last word padded with ones
        {"11111", 6, "111110"},                // padding would make it all ones
        {"00000000", 8, "00000001 01111111"},  // seven zeros, then 0 padded
        {"100000000000", 12, "100000000000"},
        {"000000000001", 12, "000000000001 111111111110"},
        {"", 6, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(word_string(stuff_aztec_words(bits_of(c.bits), c.w), c.w), c.words) << c.bits << " w" << c.w;
}

// This checks, for several word sizes, that no word is all zeros or all ones and that removing the
// stuff bits gives back the input followed only by padding ones.
TEST(AztecStuffing, NeverAllZerosOrOnesAndUndoesExactly) {
    std::mt19937 rng(7);
    for (unsigned w : {6u, 8u, 10u, 12u}) {
        for (int round = 0; round < 200; ++round) {
            // Long runs of equal bits are what stuffing is for: draw runs, not single bits.
            std::string s;
            const std::size_t n = rng() % 300;
            while (s.size() < n) s.append(1 + rng() % (2 * w), (rng() & 1) ? '1' : '0');
            s.resize(n);
            const std::vector<std::uint16_t> words = stuff_aztec_words(bits_of(s), w);
            std::string unstuffed;
            const unsigned all = (1u << w) - 1;
            for (std::uint16_t v : words) {
                ASSERT_NE(v, 0u);
                ASSERT_NE(v, all);
                ASSERT_LE(v, all);
                // A word whose top w - 1 bits are all zeros or all ones carries a stuff bit as its
                // last bit, which is dropped when rebuilding the input.
                const bool stuffed = (v >> 1) == 0 || (v >> 1) == (all >> 1);
                for (int b = static_cast<int>(w) - 1; b >= (stuffed ? 1 : 0); --b)
                    unstuffed += ((v >> b) & 1) ? '1' : '0';
            }
            ASSERT_GE(unstuffed.size(), s.size());
            EXPECT_EQ(unstuffed.substr(0, s.size()), s);
            EXPECT_EQ(unstuffed.find('0', s.size()), std::string::npos) << "padding is ones";
            // The padding must be shorter than one word, so no word consists of padding alone.
            EXPECT_LT(unstuffed.size() - s.size(), w) << "no word of padding alone";
        }
    }
}

// ---------------------------------------------------------------------------
// Sizes, layers and geometry

TEST(AztecLayout, ConfigurationTable) {
    // Checks the table against the listed sizes, capacities and word sizes.
    std::vector<unsigned> compact_sizes, compact_capacity, full_sizes;
    for (const AztecConfiguration& c : AZTEC_CONFIGURATIONS) {
        if (c.compact) {
            compact_sizes.push_back(c.size);
            compact_capacity.push_back(c.capacity_bits);
        } else {
            full_sizes.push_back(c.size);
        }
    }
    EXPECT_EQ(compact_sizes, (std::vector<unsigned>{15, 19, 23, 27}));
    EXPECT_EQ(compact_capacity, (std::vector<unsigned>{104, 240, 408, 608}));
    EXPECT_EQ(full_sizes,
              (std::vector<unsigned>{19, 23, 27, 31,  37,  41,  45,  49,  53,  57,  61,  67,  71,  75,  79,  83,
                                     87, 91, 95, 101, 105, 109, 113, 117, 121, 125, 131, 135, 139, 143, 147, 151}));
    // The four compact entries come first, so full Lk sits at index 3 + k. For example, full L8 is
    // at index 11.
    const AztecConfiguration& full8 = AZTEC_CONFIGURATIONS[4 + 7];
    const AztecConfiguration& full12 = AZTEC_CONFIGURATIONS[4 + 11];
    const AztecConfiguration& full32 = AZTEC_CONFIGURATIONS[4 + 31];
    EXPECT_EQ(AZTEC_CONFIGURATIONS[4].capacity_bits, 128u);
    EXPECT_EQ(full8.capacity_bits, 1920u);
    EXPECT_EQ(full8.word_size, 8u);
    EXPECT_EQ(full12.capacity_bits, 3648u);
    EXPECT_EQ(full12.word_size, 10u);
    EXPECT_EQ(full32.capacity_bits, AZTEC_MAX_CAPACITY_BITS);
    EXPECT_EQ(full32.word_size, 12u);
    // The word size changes from 10 to 12 bits between full L22 and full L23.
    EXPECT_EQ(AZTEC_CONFIGURATIONS[4 + 21].word_size, 10u);
    EXPECT_EQ(AZTEC_CONFIGURATIONS[4 + 22].word_size, 12u);
}

TEST(AztecLayout, LabelsAndSymbolFields) {
    // "HELLO WORLD" is 55 bits: 55 + 12 + 11 bits need compact L1.
    const Symbol one = encode_ok(Symbology::Aztec, "HELLO WORLD");
    EXPECT_EQ(one.version_label, "Aztec Compact L1 (15x15)");
    EXPECT_EQ(one.kind, SymbologyKind::Matrix);
    EXPECT_EQ(one.symbology, Symbology::Aztec);
    // With no quiet_zone option set, the symbol reports a quiet zone of 1 module.
    EXPECT_EQ(one.quiet_zone, 1u);
    EXPECT_STREQ(one.iso15424, "]z0");
    // Matrix symbols carry no bar states.
    EXPECT_FALSE(one.bar_states.has_value());
    EXPECT_EQ(one.modules.width, 15u);

    // Twenty letters are 100 bits, which does not fit compact L1 at the default level, so the next
    // size up is chosen.
    EXPECT_EQ(encode_ok(Symbology::Aztec, pattern("ABCDEFGHIJ", 20)).version_label, "Aztec Compact L2 (19x19)");
    // 550 letters: 2750 + 643 bits, above full L11 (3168) and within L12 (3648).
    EXPECT_EQ(encode_ok(Symbology::Aztec, std::string(550, 'Q')).version_label, "Aztec Full L12 (67x67)");

    // The quiet_zone option is passed through as given, and zero is accepted.
    EncodeOptions wide;
    wide.quiet_zone = 4;
    EXPECT_EQ(encode_ok(Symbology::Aztec, "A", wide).quiet_zone, 4u);
    EncodeOptions none;
    none.quiet_zone = 0;
    EXPECT_EQ(encode_ok(Symbology::Aztec, "A", none).quiet_zone, 0u);
}

TEST(AztecLayout, EccLevelZeroIsLevelTwoAndHigherLevelsGrow) {
    const std::string payload = pattern("EC LEVELS 0123 ", 300);
    std::vector<std::size_t> sides;
    for (std::uint8_t ecc = 0; ecc <= 4; ++ecc)
        sides.push_back(encode_ok(Symbology::Aztec, payload, level(ecc)).modules.width);
    EXPECT_EQ(encode_ok(Symbology::Aztec, payload, level(0)).modules,
              encode_ok(Symbology::Aztec, payload, level(2)).modules);
    // More check words never call for a smaller symbol. For this 300-byte payload the side
    // strictly grows from level 1 to level 2 and from level 2 to level 4.
    EXPECT_LT(sides[1], sides[2]);
    EXPECT_LE(sides[2], sides[3]);
    EXPECT_LE(sides[3], sides[4]);
    EXPECT_LT(sides[2], sides[4]);
    // A level past the table is read as 0, never indexed.
    EXPECT_EQ(encode_ok(Symbology::Aztec, payload, level(5)).modules,
              encode_ok(Symbology::Aztec, payload, level(0)).modules);
    EXPECT_EQ(encode_ok(Symbology::Aztec, payload, level(255)).modules,
              encode_ok(Symbology::Aztec, payload, level(2)).modules);
}

// Uses the 550-letter payload, which the earlier test places at full L12, 67 modules wide.
TEST(AztecLayout, ReferenceGridOfTwelveLayers) {
    const Symbol s = encode_ok(Symbology::Aztec, std::string(550, 'Q'));
    ASSERT_EQ(s.modules.width, 67u);
    // The centre module of a 67-wide symbol.
    const std::size_t c = 33;
    // Grid lines alternate dark (the centre's parity) and light over their whole length,
    // except where they cross the bullseye core (Chebyshev distance 7 or less).
    for (std::size_t line : {c - 32, c - 16, c, c + 16, c + 32}) {
        for (std::size_t p = 0; p < 67; ++p) {
            const bool in_core = line == c && (p >= c - 7 && p <= c + 7);
            if (in_core) continue;
            // get takes (x, y), so get(p, line) walks along row `line` and get(line, p) walks down
            // column `line`.
            EXPECT_EQ(s.modules.get(p, line), p % 2 == c % 2) << "row " << line << " column " << p;
            EXPECT_EQ(s.modules.get(line, p), p % 2 == c % 2) << "column " << line << " row " << p;
        }
    }
}

// The bits of the mode message ring, clockwise from the top-left, at distance `ring` from the centre.
std::vector<std::uint8_t> read_ring(const BitMatrix& m, bool compact) {
    const std::size_t c = m.width / 2;
    // The ring lies 5 modules from the centre on compact symbols and 7 on full ones. It holds 7
    // bits a side on compact symbols and 10 on full ones, which makes 28 and 40 bits, or 7 and 10
    // four-bit words.
    const std::size_t ring = compact ? 5 : 7;
    const std::size_t per_side = compact ? 7 : 10;
    std::vector<std::size_t> offsets;  // positions along a side, the centre line skipped on full symbols
    // On compact symbols the span c - 3 .. c + 3 gives 7 positions. On full symbols c - 5 .. c + 5
    // gives 11 positions, and dropping the centre grid line leaves 10.
    for (std::size_t p = c - ring + 2; p <= c + ring - 2; ++p)
        if (compact || p != c) offsets.push_back(p);
    EXPECT_EQ(offsets.size(), per_side);
    std::vector<std::uint8_t> bits;
    // The four sides are read clockwise. The bottom and left use the offsets reversed, so the bit
    // order stays continuous around the ring.
    for (std::size_t o : offsets) bits.push_back(m.get(o, c - ring));  // top, rightwards
    for (std::size_t o : offsets) bits.push_back(m.get(c + ring, o));  // right, downwards
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) bits.push_back(m.get(*it, c + ring));  // bottom
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) bits.push_back(m.get(c - ring, *it));  // left, up
    return bits;
}

// GF(16) with x^4 + x + 1 by shifts, independent of the product's tables.
unsigned gf16_mul(unsigned a, unsigned b) {
    unsigned r = 0;
    for (; b; b >>= 1, a <<= 1) {
        // Once a reaches bit 4, XOR with 0x13 (x^4 + x + 1) brings it back into four bits before
        // it is used.
        if (a & 0x10) a ^= 0x13;
        if (b & 1) r ^= a;
    }
    return r & 0xF;
}

// Four-bit words of the ring after XOR with `mask`, checked as a Reed-Solomon
// codeword (roots alpha^1..alpha^n, alpha = 2): every syndrome must be zero.
std::vector<unsigned> checked_mode_words(const std::vector<std::uint8_t>& bits, unsigned mask,
                                         std::size_t check_words) {
    std::vector<unsigned> words;
    for (std::size_t i = 0; i < bits.size(); i += 4)
        words.push_back(((bits[i] << 3) | (bits[i + 1] << 2) | (bits[i + 2] << 1) | bits[i + 3]) ^ mask);
    // root takes the values alpha^1, alpha^2 and so on, one per syndrome.
    unsigned root = 1;
    for (std::size_t k = 1; k <= check_words; ++k) {
        root = gf16_mul(root, 2);
        unsigned syndrome = 0;
        for (unsigned w : words) syndrome = gf16_mul(syndrome, root) ^ w;  // Horner, highest degree first
        EXPECT_EQ(syndrome, 0u) << "syndrome " << k;
    }
    return words;
}

TEST(AztecLayout, ModeMessageCountsLayersAndDataWords) {
    // Compact: 2 bits of L - 1, 6 bits of D - 1; full: 5 and 11 bits. D from the stuffed stream.
    for (const std::string& payload :
         {std::string("HELLO"), pattern("AB", 80), std::string(200, 'a'), std::string(1500, 'z')}) {
        const Symbol s = encode_ok(Symbology::Aztec, payload);
        const bool compact = s.version_label.find("Compact") != std::string::npos;
        // Compact symbols have 7 words, of which 5 are checks, leaving 2 data words or 8 bits (2
        // for layers, 6 for data words). Full symbols have 10 words with 6 checks, leaving 4 words
        // or 16 bits (5 and 11).
        const std::vector<unsigned> w = checked_mode_words(read_ring(s.modules, compact), 0, compact ? 5 : 6);
        // Reads the number after the first 'L' in a label such as "Aztec Full L12 (67x67)". stoul
        // stops at the space.
        const unsigned layers =
            static_cast<unsigned>(std::stoul(s.version_label.substr(s.version_label.find('L') + 1)));
        const AztecConfiguration* config = nullptr;
        for (const AztecConfiguration& c : AZTEC_CONFIGURATIONS)
            if (c.compact == compact && c.layers == layers) config = &c;
        ASSERT_NE(config, nullptr);
        // The expected data word count D comes from stuffing the bit stream with the
        // configuration's own word size.
        const std::size_t d = stuff_aztec_words(build_aztec_bit_stream(payload), config->word_size).size();
        if (compact) {
            // Compact symbols pack layers - 1 into the top 2 bits of the 8 and D - 1 into the low
            // 6. For "HELLO" in compact L1, the top bits are 0.
            EXPECT_EQ((w[0] << 4 | w[1]) >> 6, layers - 1);
            EXPECT_EQ(((w[0] << 4) | w[1]) & 0x3F, d - 1);
        } else {
            const unsigned field = (w[0] << 12) | (w[1] << 8) | (w[2] << 4) | w[3];
            EXPECT_EQ(field >> 11, layers - 1);
            EXPECT_EQ(field & 0x7FF, d - 1);
        }
    }
}

// ---------------------------------------------------------------------------
// Aztec Runes: zxing-cpp 1.4 does not read them; the zxing-wasm reader does. The
// ring is also read back here: words checked as a Reed-Solomon codeword over
// GF(16), and the core compared with the core of a compact symbol.

TEST(AztecRunes, EveryValueRoundTripsThroughZxingWasm) {
    // Values 0 to 255 are given as decimal text. All rasters are decoded in one batch, so
    // decoded[v] belongs to value v.
    std::vector<testing::Raster> rasters;
    for (unsigned v = 0; v <= 255; ++v)
        rasters.push_back(testing::rasterize(encode_ok(Symbology::AztecRunes, std::to_string(v)), 3, 2));
    const std::vector<testing::Decoded> decoded =
        testing::decode_with_zxing_wasm(rasters, testing::zxing_wasm_format_for(Symbology::AztecRunes));
    ASSERT_EQ(decoded.size(), rasters.size());
    for (unsigned v = 0; v <= 255; ++v) {
        const testing::Decoded& d = decoded[v];
        ASSERT_TRUE(d.found) << v << ": " << d.error;
        // The reader gives the value as three decimal digits, with ISO/IEC 24778's rune modifier.
        const std::string digits = std::to_string(v);
        // For example, value 7 reads back as "007".
        EXPECT_EQ(d.bytes, std::string(3 - digits.size(), '0') + digits);
        EXPECT_EQ(d.symbology_identifier, "]zC");
        EXPECT_EQ(d.format, "Aztec");
    }
}

TEST(AztecRunes, ValuesReadBackFromTheRing) {
    struct Case {
        const char* payload;
        unsigned value;
    };
    // The payloads show what the parser accepts: a leading '+', spaces, tabs and a newline around
    // the digits, and any number of leading zeros. 170 and 85 are the bit patterns 10101010 and
    // 01010101.
    const Case cases[] = {{"0", 0},
                          {"255", 255},
                          {"+007", 7},
                          {" 42 \t", 42},
                          {"\xE3\x80\x80"
                           "128\n",
                           128},
                          {"00000000000000000000019", 19},
                          {"170", 170},
                          {"85", 85}};
    // Compact L1 is 15 modules wide, so its centre 11 x 11 starts at offset 2, which the
    // comparison below uses.
    const Symbol compact = encode_ok(Symbology::Aztec, "A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const Symbol s = encode_ok(Symbology::AztecRunes, c.payload);
        EXPECT_EQ(s.symbology, Symbology::AztecRunes);
        EXPECT_EQ(s.kind, SymbologyKind::Matrix);
        EXPECT_EQ(s.modules.width, 11u);
        EXPECT_EQ(s.modules.height, 11u);
        EXPECT_EQ(s.version_label, "Aztec Rune (11x11)");
        EXPECT_STREQ(s.iso15424, "]z0");
        EXPECT_EQ(s.quiet_zone, 1u);
        EXPECT_EQ(s.human_readable, std::to_string(c.value));
        // Each ring word is XORed with 1010 before the check, because rune rings are stored
        // masked.
        const std::vector<unsigned> w = checked_mode_words(read_ring(s.modules, true), 0b1010, 5);
        // The first two words are the high and low nibbles. For example, 170 gives the words 10
        // and 10.
        EXPECT_EQ(w[0] * 16 + w[1], c.value);
        // Everything but the ring equals the compact symbol's 11 x 11 core.
        for (std::size_t y = 0; y < 11; ++y)
            for (std::size_t x = 0; x < 11; ++x) {
                // The ring of the 11-module rune is rows 0 and 10 and columns 0 and 10, each from
                // 2 to 8, the same span read_ring uses with c = 5.
                const bool on_ring =
                    ((y == 0 || y == 10) && x >= 2 && x <= 8) || ((x == 0 || x == 10) && y >= 2 && y <= 8);
                if (on_ring) continue;
                EXPECT_EQ(s.modules.get(x, y), compact.modules.get(x + 2, y + 2)) << x << "," << y;
            }
    }
}

// Each Aztec-family id sent through encode_symbology must reach this family and produce the
// expected label or human-readable text.
TEST(AztecDispatch, IdsReachTheFamily) {
    EXPECT_EQ(encode_symbology(Symbology::Aztec, "ABC", {})->version_label, "Aztec Compact L1 (15x15)");
    EXPECT_EQ(encode_symbology(Symbology::AztecRunes, "12", {})->version_label, "Aztec Rune (11x11)");
    EXPECT_EQ(encode_symbology(Symbology::HibcAztec, "A1", {})->human_readable,
              "+A1" + std::string(1, HIBC_CHECK_CHARSET[(41 + 10 + 1) % 43]));
}

// ---------------------------------------------------------------------------
// Errors

TEST(AztecErrors, Table) {
    struct Case {
        Symbology symbology;
        std::string payload;
        std::uint8_t ecc;
        std::string message;
    };
    // Two different messages: one when the text is not an accepted integer, and one when the
    // integer is above 255. "65536" and the 23-digit number count as not an integer, while "65535"
    // gets the range message.
    const std::string integer =
        format_error_message(EncodeError::invalid_option("Aztec Runes requires an integer 0..=255"));
    const std::string range = format_error_message(EncodeError::invalid_option("Aztec Runes range is 0..=255"));
    // clang-format off
    const Case cases[] = {
        {Symbology::Aztec, "", 2, format_error_message(EncodeError::empty_input())},
        {Symbology::Aztec, std::string(2100, 'a'), 2, format_error_message(EncodeError::data_too_large("Aztec Code", 1900, 2100))},
        // The reported limit stays 1900 whatever the level.
        {Symbology::Aztec, std::string(1700, 'a'), 4, format_error_message(EncodeError::data_too_large("Aztec Code", 1900, 1700))},
        {Symbology::Aztec, std::string(2300, 'a'), 1, format_error_message(EncodeError::data_too_large("Aztec Code", 1900, 2300))},
        {Symbology::HibcAztec, std::string(4000, 'A'), 2, format_error_message(EncodeError::data_too_large("Aztec Code", 1900, 4002))},
        {Symbology::HibcAztec, "A1b", 2, format_error_message(EncodeError::invalid_character("HIBC", U'b', 3))},
        {Symbology::Code128, "A", 2, format_error_message(EncodeError::unsupported_symbology(100))},
        {Symbology::AztecRunes, "", 2, integer},
        {Symbology::AztecRunes, "   ", 2, integer},
        {Symbology::AztecRunes, "+", 2, integer},
        {Symbology::AztecRunes, "-1", 2, integer},
        {Symbology::AztecRunes, "-0", 2, integer},
        {Symbology::AztecRunes, "x", 2, integer},
        {Symbology::AztecRunes, "12a", 2, integer},
        {Symbology::AztecRunes, "1 2", 2, integer},
        {Symbology::AztecRunes, "++1", 2, integer},
        {Symbology::AztecRunes, "65536", 2, integer},
        {Symbology::AztecRunes, "99999999999999999999999", 2, integer},
        {Symbology::AztecRunes, "256", 2, range},
        {Symbology::AztecRunes, "65535", 2, range},
        {Symbology::AztecRunes, " +1000 ", 2, range},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case must fail with exactly the formatted message. The first 20 bytes of the
        // payload label a failure.
        const Result<Symbol> r = encode_aztec_family(c.symbology, c.payload, level(c.ecc));
        ASSERT_FALSE(r.ok()) << c.payload.substr(0, 20);
        EXPECT_EQ(format_error_message(r.error()), c.message) << c.payload.substr(0, 20);
    }
    // The error's fields are checked directly, as well as the formatted message.
    const Result<Symbol> too_large = encode_aztec_family(Symbology::Aztec, std::string(2100, 'a'), {});
    ASSERT_FALSE(too_large.ok());
    EXPECT_EQ(too_large.error().kind, EncodeError::Kind::DataTooLarge);
    EXPECT_STREQ(too_large.error().symbology, "Aztec Code");
    EXPECT_EQ(too_large.error().max_capacity, 1900u);
    EXPECT_EQ(too_large.error().actual, 2100u);
}

// The reported actual size is the full input length, even though the bit stream builder stops
// early on such input.
TEST(AztecErrors, HugeInputIsRefusedQuickly) {
    const std::string huge(50'000'000, 'a');
    const Result<Symbol> r = encode_aztec_family(Symbology::Aztec, huge, {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, EncodeError::Kind::DataTooLarge);
    EXPECT_EQ(r.error().actual, huge.size());
}

}  // namespace
}  // namespace orvantis
