/*
 * Exercises the full QR Code encoder: version and level choice at capacity boundaries, format and
 * version words read back from both copies in the grid, function pattern placement, ECI headers,
 * Reed-Solomon block encoders and mask penalty scoring. Helpers recompute expectations
 * independently, such as segment capacity from character-count widths and a module-by-module
 * penalty score. These are compared with the encoder's output, and symbols are round-tripped
 * through a decoder. The mask test rebuilds all eight masked variants of a produced symbol to
 * confirm the encoder kept the first lowest-scoring one.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/dispatch.h"
#include "core/matrix/qr.h"
#include "core/matrix/qr_mask_penalty.h"
#include "core/payloads.h"
#include "tests/support/decode_oracle.h"
#include "tests/support/reference_routines.h"

namespace orvantis {
namespace {

Result<Symbol> encode(Symbology s, std::string_view payload, EncodeOptions options = {}) {
    return encode_symbology(s, payload, options);
}

EncodeOptions at_level(std::uint8_t ecc_level) {
    EncodeOptions o;
    o.ecc_level = ecc_level;
    return o;
}

// ecc_level option values giving L, M, Q, H.
constexpr std::uint8_t LEVEL_OPTION[4] = {1, 2, 3, 4};

// stoul stops at the '-', so 'QR V12-M ...' gives 12.
unsigned label_version(const Symbol& s) { return static_cast<unsigned>(std::stoul(s.version_label.substr(4))); }
unsigned label_mask(const Symbol& s) {
    // The mask is the single digit just before the closing parenthesis, so '... mask 3)' gives 3.
    return static_cast<unsigned>(s.version_label[s.version_label.size() - 2] - '0');
}

// The 15-bit format word read back from each copy (ISO/IEC 18004, 7.9.1).
std::pair<std::uint32_t, std::uint32_t> read_format_words(const BitMatrix& m) {
    const std::size_t size = m.width;
    std::uint32_t a = 0, b = 0;
    auto bit = [](bool dark, unsigned i) { return static_cast<std::uint32_t>(dark) << i; };
    // Copy one: bits 0 to 5 run down column 8 in rows 0 to 5, skipping the timing row 6.
    for (unsigned i = 0; i <= 5; ++i) a |= bit(m.get(8, i), i);
    // Bits 6, 7 and 8 turn the corner around the timing crossing at (8,7), (8,8), then (7,8).
    a |= bit(m.get(8, 7), 6) | bit(m.get(8, 8), 7) | bit(m.get(7, 8), 8);
    // Bits 9 to 14 run along row 8 from column 5 back to column 0, skipping timing column 6: i = 9
    // reads x = 5, and i = 14 reads x = 0.
    for (unsigned i = 9; i <= 14; ++i) a |= bit(m.get(14 - i, 8), i);
    // Copy two: bits 0 to 7 run along row 8 leftwards from the right edge.
    for (unsigned i = 0; i <= 7; ++i) b |= bit(m.get(size - 1 - i, 8), i);
    // Bits 8 to 14 run down column 8 from row size-7 to row size-1, leaving row size-8 for the
    // dark module.
    for (unsigned i = 8; i <= 14; ++i) b |= bit(m.get(8, size - 15 + i), i);
    return {a, b};
}

std::pair<std::uint32_t, std::uint32_t> read_version_words(const BitMatrix& m) {
    const std::size_t size = m.width;
    std::uint32_t a = 0, b = 0;
    for (unsigned i = 0; i < 18; ++i) {
        // Each copy is a 6x3 block: bit i sits at offset i%3 within the three lines starting at
        // size-11, and at offset i/3 along the edge. The bottom copy is the transpose of the right
        // one, so both must read the same 18 bits.
        a |= static_cast<std::uint32_t>(m.get(size - 11 + i % 3, i / 3)) << i;
        b |= static_cast<std::uint32_t>(m.get(i / 3, size - 11 + i % 3)) << i;
    }
    return {a, b};
}

std::size_t count_bits(QrMode mode, unsigned version) {
    // Versions group as 1-9, 10-26 and 27-40; the table rows are picked by the mode's integer
    // value, so the rows assume Numeric, Alphanumeric, Byte in that order.
    const unsigned group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    const std::size_t bits[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
    return bits[static_cast<int>(mode)][group];
}

// The most characters of `mode` that one segment can carry at this version and level.
std::size_t max_characters(QrMode mode, unsigned version, unsigned level) {
    const std::size_t capacity = 8 * qr_data_codewords(version, level);
    std::size_t n = 0;
    while (4 + count_bits(mode, version) + qr_data_bit_length(mode, n + 1) <= capacity) ++n;
    return n;
}

std::string make_payload(QrMode mode, std::size_t n) {
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        switch (mode) {
        case QrMode::Numeric: s += static_cast<char>('0' + (i * 7 + 3) % 10); break;
        case QrMode::Alphanumeric: s += QR_ALNUM_CHARSET[(i * 11 + 5) % 45]; break;
        // Byte payloads start with 'a', which already rules out numeric and alphanumeric mode; the
        // rest stay in printable ASCII 32 to 126.
        case QrMode::Byte: s += static_cast<char>(i == 0 ? 'a' : 32 + (i * 37 + 11) % 95); break;
        }
    }
    return s;
}

void expect_round_trip(const Symbol& s, const std::string& bytes, const char* identifier, int scale = 2) {
    const testing::Decoded d = testing::decode_with_zxing(s, scale);
    ASSERT_TRUE(d.found) << s.version_label << ": " << d.error;
    EXPECT_EQ(d.bytes, bytes) << s.version_label;
    EXPECT_EQ(d.symbology_identifier, identifier) << s.version_label;
}

TEST(QrCode, EveryVersionAndLevelDecodesAtFullCapacity) {
    for (unsigned version = 1; version <= 40; ++version)
        for (unsigned level = 0; level < 4; ++level) {
            // Rotating the mode with version + level fills all three modes to capacity within each
            // version group.
            const auto mode = static_cast<QrMode>((version + level) % 3);
            const std::string payload = make_payload(mode, max_characters(mode, version, level));
            auto r = encode(Symbology::Qr, payload, at_level(LEVEL_OPTION[level]));
            ASSERT_TRUE(r.ok()) << format_error_message(r.error());
            // Side length grows by 4 per version: 21 at version 1, 177 at version 40.
            const std::size_t size = 4 * version + 17;
            EXPECT_EQ(r->version_label, "QR V" + std::to_string(version) + "-" + "LMQH"[level] + " (" +
                                            std::to_string(size) + "x" + std::to_string(size) + ", mask " +
                                            std::to_string(label_mask(*r)) + ")");
            const auto [first, second] = read_format_words(r->modules);
            // Level index 0 to 3 follows the L, M, Q, H order of the label, and the word must
            // match the mask the label reports.
            EXPECT_EQ(first, qr_format_word(level, label_mask(*r))) << r->version_label;
            EXPECT_EQ(second, first) << r->version_label;
            // The dark module sits at column 8, row size-8, in every version.
            EXPECT_TRUE(r->modules.get(8, size - 8)) << r->version_label;
            // Version words exist only from version 7 up.
            if (version >= 7) {
                const auto [right, bottom] = read_version_words(r->modules);
                EXPECT_EQ(right, qr_version_word(version)) << r->version_label;
                EXPECT_EQ(bottom, right) << r->version_label;
            }
            expect_round_trip(*r, payload, "]Q1", version == 40 ? 4 : 2);
        }
}

TEST(QrCode, ChoosesTheSmallestVersionThatHoldsTheSegment) {
    const std::string accented = "abcdefghijklmn\xC3\xA9";  // 16 bytes, one of them 0x80 or above
    struct Case {
        std::string payload;
        std::uint8_t ecc_level;
        const char* label_start;
    };
    // Pairs bracket version 1 at each level and mode: 41 digits, 25 alphanumerics and 17 bytes
    // fill 1-L. The 'Q' pair at ecc_level 0 lands on M, the same as option 2.
    const Case cases[] = {
        {std::string(41, '7'), 1, "QR V1-L (21x21, mask "},
        {std::string(42, '7'), 1, "QR V2-L (25x25, mask "},
        {std::string(25, 'Q'), 1, "QR V1-L "},
        {std::string(26, 'Q'), 1, "QR V2-L "},
        {std::string(17, 'q'), 1, "QR V1-L "},
        {std::string(18, 'q'), 1, "QR V2-L "},
        {std::string(34, '7'), 2, "QR V1-M "},
        {std::string(35, '7'), 2, "QR V2-M "},
        {std::string(20, 'Q'), 0, "QR V1-M "},
        {std::string(21, 'Q'), 0, "QR V2-M "},
        {std::string(14, 'q'), 2, "QR V1-M "},
        {std::string(15, 'q'), 2, "QR V2-M "},
        {accented, 1, "QR V1-L "},  // the 12-bit ECI 26 header costs the 17th byte
        {accented + "x", 1, "QR V2-L "},
        {"HELLO WORLD HELLO WO", 2, "QR V1-M "},  // 20 alphanumeric characters
        {"Hello World Hello Wo", 2, "QR V2-M "},  // lower case: 20 bytes
        {std::string(2953, 'q'), 1, "QR V40-L (177x177, mask "},
        {std::string(7089, '7'), 1, "QR V40-L "},
        {std::string(2331, 'q'), 2, "QR V40-M "},
    };
    for (const Case& c : cases) {
        auto r = encode(Symbology::Qr, c.payload, at_level(c.ecc_level));
        ASSERT_TRUE(r.ok()) << c.payload.size() << ": " << format_error_message(r.error());
        // A prefix test, so labels whose mask is not spelled out still match.
        EXPECT_EQ(r->version_label.rfind(c.label_start, 0), 0u) << r->version_label << " for " << c.payload.size();
        EXPECT_EQ(r->human_readable, c.payload);
        EXPECT_EQ(r->kind, SymbologyKind::Matrix);
    }
}

TEST(QrCode, LabelsNameVersionLevelSizeAndMask) {
    struct Case {
        Symbology symbology;
        const char* payload;
        std::uint8_t ecc_level;
        const char* label;
    };
    // The masks here are fixed expectations, so any change in penalty scoring or mask order shows
    // up in this test.
    const Case cases[] = {
        {Symbology::Qr, "QR112", 3, "QR V1-Q (21x21, mask 3)"},
        {Symbology::Qr, "HELLO WORLD", 3, "QR V1-Q (21x21, mask 6)"},
        {Symbology::Qr, "https://www.orvantis.example/docs/qr-v2", 2, "QR V3-M (29x29, mask 3)"},
        {Symbology::MicroQr, "12345", 2, "MicroQR M2 (13x13)"},
        {Symbology::MicroQr, "a", 2, "MicroQR M4 (17x17)"},
    };
    for (const Case& c : cases) {
        auto r = encode(c.symbology, c.payload, at_level(c.ecc_level));
        ASSERT_TRUE(r.ok()) << c.payload;
        EXPECT_EQ(r->version_label, c.label) << c.payload;
        expect_round_trip(*r, c.payload, "]Q1", 4);
    }
}

TEST(QrCode, LevelComesFromTheEccOption) {
    // Option 0 falls back to M; options 1 to 4 give L, M, Q, H.
    const char letters[] = {'M', 'L', 'M', 'Q', 'H'};
    for (std::uint8_t option = 0; option <= 4; ++option) {
        auto r = encode(Symbology::Qr, "LEVEL", at_level(option));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r->version_label[6], letters[option]) << r->version_label;
    }
}

TEST(QrCode, TooLargeReportsBytesAgainstDataCodewordsOfVersion40) {
    struct Case {
        std::string payload;
        std::uint8_t ecc_level;
        std::size_t max_capacity;
    };
    // clang-format off
    const Case cases[] = {
        {std::string(2954, 'q'), 1, 2956},
        {std::string(7090, '7'), 1, 2956},
        {std::string(2332, 'q'), 2, 2334},
        {std::string(1664, 'q'), 3, 1666},
        {std::string(1274, 'q'), 4, 1276},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto r = encode(Symbology::Qr, c.payload, at_level(c.ecc_level));
        ASSERT_FALSE(r.ok()) << c.payload.size();
        EXPECT_EQ(r.error().kind, EncodeError::Kind::DataTooLarge);
        EXPECT_STREQ(r.error().symbology, "QR Code");
        EXPECT_EQ(r.error().actual, c.payload.size());
        EXPECT_EQ(r.error().max_capacity, c.max_capacity);
    }
    EXPECT_EQ(format_error_message(encode(Symbology::Qr, std::string(7090, '7'), at_level(1)).error()),
              "QR Code: payload too large (7090 > max 2956)");
    EXPECT_EQ(encode(Symbology::Qr, "").error().kind, EncodeError::Kind::EmptyInput);
}

TEST(QrCode, WritesTheEciHeaderAndDecodesUtf8) {
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e aus Z\xC3\xBCrich \xE4\xB8\x96\xE7\x95\x8C";
    // The text has bytes of 0x80 and above, so the encoder adds its ECI header unasked, and the
    // reader must return the exact UTF-8 bytes.
    auto r = encode(Symbology::Qr, text);
    ASSERT_TRUE(r.ok());
    expect_round_trip(*r, text, "]Q1");  // zxing-cpp 1.4 keeps modifier 1 with ECI

    // An explicit designator is written whatever the bytes, in 8, 16 or 24 bits: version 1-L
    // holds 152 bits, so 16, 15 and 14 bytes fill it.
    struct Case {
        std::uint32_t eci;
        std::size_t bytes_in_version_1;
    };
    // With 4 mode bits plus 8, 16 or 24 designator bits and 12 for byte mode and count, 16, 15 or
    // 14 bytes use exactly 152 bits; one more byte needs version 2.
    for (const Case& c : {Case{3, 16}, Case{899, 15}, Case{16384, 14}}) {
        EncodeOptions o = at_level(1);
        o.eci = c.eci;
        auto fits = encode(Symbology::Qr, std::string(c.bytes_in_version_1, 'q'), o);
        auto spills = encode(Symbology::Qr, std::string(c.bytes_in_version_1 + 1, 'q'), o);
        ASSERT_TRUE(fits.ok() && spills.ok());
        EXPECT_EQ(label_version(*fits), 1u) << c.eci;
        EXPECT_EQ(label_version(*spills), 2u) << c.eci;
    }
    EncodeOptions latin1;
    latin1.eci = 3;
    auto explicit_eci = encode(Symbology::Qr, "PLAIN ASCII", latin1);
    ASSERT_TRUE(explicit_eci.ok());
    expect_round_trip(*explicit_eci, "PLAIN ASCII", "]Q1");

    EncodeOptions beyond;
    beyond.eci = 1000000;
    // 1000000 is past the six-digit ECI designator range, so the option is refused.
    EXPECT_EQ(encode(Symbology::Qr, "A", beyond).error().kind, EncodeError::Kind::InvalidOption);
}

// Every check count the QR family's encoder tables hold (QR Code, Micro QR and rMQR share
// them) gives the reference routine's bytes.
TEST(QrCode, BlockEncodersMatchTheReferenceEncoder) {
    std::vector<std::uint8_t> data(120);
    // Values i*29+101 wrap modulo 256, giving 120 varied bytes.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 29 + 101);
    for (std::size_t n = 0; n <= 30; ++n) {
        // Check counts absent from the table are skipped.
        if (!QrBlockEncoders::contains(n)) continue;
        std::vector<std::uint8_t> check(n);
        QR_BLOCK_ENCODERS[n].encode(data.data(), data.size(), 1, check.data(), 1);
        // Each table entry must give the same n check bytes as reference_rs_encode over GF256_11D
        // for the same data.
        EXPECT_EQ(check, testing::reference_rs_encode(GF256_11D, data, n, 0)) << n;
    }
}

TEST(QrCode, FunctionPatternsFollowIso18004) {
    // Known words from the standard, for level index 1 with mask 0 and for version 7.
    EXPECT_EQ(qr_format_word(1, 0), 0x5412u);
    EXPECT_EQ(qr_version_word(7), 0x07C94u);

    // Alignment centres: dark centre, light ring, dark outer ring.
    auto alignment_at = [](const QrGrid& g, std::size_t x, std::size_t y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const std::size_t xx = x + static_cast<std::size_t>(dx), yy = y + static_cast<std::size_t>(dy);
                if (!g.function_modules.get(xx, yy)) return false;
                // Within the 5x5 box every module is a function module; it is dark at Chebyshev
                // distance 0 or 2 from the centre and light at distance 1.
                if (g.modules.get(xx, yy) != (std::max(std::abs(dx), std::abs(dy)) != 1)) return false;
            }
        return true;
    };
    const QrGrid v2 = draw_qr_function_patterns(2, 1);
    // Version 2 has one alignment pattern, centred at (18,18).
    EXPECT_TRUE(alignment_at(v2, 18, 18));
    const QrGrid v7 = draw_qr_function_patterns(7, 1);
    const std::size_t p7[] = {6, 22, 38};
    int found = 0;
    for (std::size_t x : p7)
        for (std::size_t y : p7) found += alignment_at(v7, x, y);
    // Of the nine centre pairs from 6, 22 and 38, the three at (6,6), (6,38) and (38,6) overlap
    // finder patterns and are not drawn, leaving 6.
    EXPECT_EQ(found, 6);
    const QrGrid v32 = draw_qr_function_patterns(32, 1);
    // Version 32's centres step by 26 from 34; version 40's step by 28 from 30.
    for (std::size_t x : {34, 60, 86, 112, 138}) EXPECT_TRUE(alignment_at(v32, x, 86)) << x;
    const QrGrid v40 = draw_qr_function_patterns(40, 1);
    for (std::size_t x : {30, 58, 86, 114, 142, 170}) EXPECT_TRUE(alignment_at(v40, x, 170)) << x;

    // Codeword capacities of ISO/IEC 18004, table 1.
    EXPECT_EQ(qr_total_codewords(1), 26u);
    EXPECT_EQ(qr_total_codewords(7), 196u);
    EXPECT_EQ(qr_total_codewords(40), 3706u);
    auto r = encode(Symbology::Qr, "QUIET");
    ASSERT_TRUE(r.ok());
    // QR defaults to a quiet zone of 4, against Micro QR's 2, and the option can lower it to 1.
    EXPECT_EQ(r->quiet_zone, 4u);
    EXPECT_STREQ(r->iso15424, "]Q1");
    EncodeOptions o;
    o.quiet_zone = 1;
    EXPECT_EQ(encode(Symbology::Qr, "QUIET", o)->quiet_zone, 1u);
}

// ISO/IEC 18004, 7.8.3, module by module, with the quiet zone not counted.
std::uint32_t reference_penalty(const BitMatrix& m) {
    const std::size_t n = m.width;
    // Reads row `line` when rows is true and column `line` otherwise, so one loop scores both
    // directions.
    auto at = [&](std::size_t line, std::size_t k, bool rows) { return rows ? m.get(k, line) : m.get(line, k); };
    std::uint32_t score = 0;
    for (bool rows : {true, false})
        for (std::size_t line = 0; line < n; ++line) {
            std::size_t run = 0;
            unsigned window = 0;
            for (std::size_t k = 0; k < n; ++k) {
                const bool dark = at(line, k, rows);
                run = (k > 0 && dark == at(line, k - 1, rows)) ? run + 1 : 1;
                if (k + 1 == n || at(line, k + 1, rows) != dark)
                    if (run >= 5) score += static_cast<std::uint32_t>(run - 2);
                window = ((window << 1) | dark) & 0x7FF;
                // The window holds the last 11 modules; each of the two finder-like sequences
                // scores 40, and they are checked only from k = 10, once the window is full.
                if (k >= 10 && (window == 0x5D0 || window == 0x05D)) score += 40;
            }
        }
    std::size_t dark = 0;
    for (std::size_t y = 0; y < n; ++y)
        for (std::size_t x = 0; x < n; ++x) {
            dark += m.get(x, y);
            if (x + 1 < n && y + 1 < n) {
                const bool c = m.get(x, y);
                // Every same-coloured 2x2 block scores 3, with overlapping blocks counted
                // separately.
                if (m.get(x + 1, y) == c && m.get(x, y + 1) == c && m.get(x + 1, y + 1) == c) score += 3;
            }
        }
    const long total = static_cast<long>(n * n);
    // k is ceil(|20*dark - 10*total| / total) - 1. For 441 modules with 260 dark: |5200 - 4410| =
    // 790, ceil(790/441) = 2, so k = 1 and 10 points. Exact balance gives k = -1, which is clamped
    // to 0.
    long k = (std::labs(20 * static_cast<long>(dark) - 10 * total) + total - 1) / total - 1;
    return score + static_cast<std::uint32_t>(10 * std::max(0L, k));
}

TEST(QrMaskPenalty, PackedScoreMatchesModuleByModuleScore) {
    // The fixed seed keeps the random grids reproducible.
    std::mt19937 rng(7);
    // Sides 63 to 66 and 127 to 129 sit on either side of multiples of 64, alongside ordinary QR
    // and Micro QR sides.
    for (std::size_t size : {11, 13, 17, 21, 25, 61, 63, 64, 65, 66, 125, 127, 128, 129, 177}) {
        for (int variant = 0; variant < 4; ++variant) {
            BitMatrix m(size, size);
            for (std::size_t y = 0; y < size; ++y)
                for (std::size_t x = 0; x < size; ++x) {
                    bool dark = false;
                    switch (variant) {
                    case 0: dark = rng() & 1; break;
                    case 1: dark = (rng() % 8) == 0; break;                           // long light runs, unbalanced
                    case 2: dark = ((0x5D0 >> (10 - (x + y) % 11)) & 1) != 0; break;  // finder-like lines
                    case 3: dark = (x / 5 + y / 6) % 2 == 0; break;                   // blocks crossing words
                    }
                    m.set(x, y, dark);
                }
            EXPECT_EQ(score_qr_penalty(m), reference_penalty(m)) << size << " variant " << variant;
        }
    }
}

TEST(QrMaskPenalty, ChosenMaskIsTheFirstWithTheLowestScore) {
    // clang-format off
    const std::pair<std::string, std::uint8_t> cases[] = {
        {"01234567", 3}, {"HELLO WORLD", 2}, {"https://example.com/a", 1},
        {std::string(200, 'x'), 4}, {make_payload(QrMode::Byte, 900), 2},
    };
    // clang-format on
    for (const auto& [payload, option] : cases) {
        auto r = encode(Symbology::Qr, payload, at_level(option));
        ASSERT_TRUE(r.ok());
        // Options 3, 2, 1, 4 and 2 give levels Q, M, L, H and M.
        const unsigned level = qr_level_from_option(option), chosen = label_mask(*r);
        const QrGrid function = draw_qr_function_patterns(label_version(*r), level);
        std::uint32_t best = 0;
        unsigned first_best = 0;
        for (unsigned mask = 0; mask < 8; ++mask) {
            BitMatrix trial = r->modules, marks = function.function_modules;
            // Flipping each data module where the chosen and trial masks disagree turns the chosen
            // masking into the trial one without rebuilding the data.
            for (std::size_t y = 0; y < trial.height; ++y)
                for (std::size_t x = 0; x < trial.width; ++x)
                    if (!function.function_modules.get(x, y) &&
                        qr_mask_condition(chosen, y, x) != qr_mask_condition(mask, y, x))
                        trial.set(x, y, !trial.get(x, y));
            // The format copies carry the mask number, so they are redrawn for each trial before
            // scoring.
            draw_qr_format_info(trial, marks, level, mask);
            const std::uint32_t score = reference_penalty(trial);
            // Mask 0 seeds the best score, and strict < keeps the earliest mask on ties.
            if (mask == 0 || score < best) best = score, first_best = mask;
        }
        EXPECT_EQ(chosen, first_best) << r->version_label;
    }
}

}  // namespace
}  // namespace orvantis
