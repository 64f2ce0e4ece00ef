#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/error.h"
#include "core/math/reed_solomon.h"
#include "tests/support/reference_routines.h"

namespace orvantis {
namespace {

using testing::reference_field;
using testing::reference_rs_encode;
using testing::reference_rs_prime_field;
using testing::ReferenceField;

TEST(GaloisField, ReferenceFieldHasTheDoubledExpCycleAndLog) {
    const ReferenceField f = reference_field(4, 0x13);
    ASSERT_EQ(f.size, 16u);
    ASSERT_EQ(f.exp.size(), 32u);
    ASSERT_EQ(f.log.size(), 16u);
    const std::vector<std::uint16_t> cycle = {1, 2, 4, 8, 3, 6, 12, 11, 5, 10, 7, 14, 15, 13, 9};
    for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(f.exp[i], cycle[i % 15]) << i;
    EXPECT_EQ(f.exp[30], 0);
    EXPECT_EQ(f.exp[31], 0);
    EXPECT_EQ(f.log[0], 0);
    EXPECT_EQ(f.log[1], 0);
    EXPECT_EQ(f.log[2], 1);
    EXPECT_EQ(f.log[3], 4);
}

// The constant fields are the tables their polynomials give, built the plain way; log inverts
// exp over every non-zero element.
template <unsigned M>
void expect_reference_tables(const ConstantGaloisField<M>& constant, std::uint32_t poly) {
    const ReferenceField built = reference_field(M, poly);
    EXPECT_EQ(constant.size, built.size);
    EXPECT_TRUE(std::ranges::equal(constant.exp, built.exp)) << poly;
    EXPECT_TRUE(std::ranges::equal(constant.log, built.log)) << poly;
    for (std::uint32_t i = 0; i + 1 < constant.size; ++i) ASSERT_EQ(constant.log[constant.exp[i]], i) << poly;
    EXPECT_EQ(constant.mul(static_cast<std::uint16_t>(constant.size - 1), 0), 0);
}

TEST(GaloisField, ConstantFieldsAreTheReferenceOnes) {
    expect_reference_tables(GF16_13, 0x13);
    expect_reference_tables(GF32_25, 0x25);
    expect_reference_tables(GF64_43, 0x43);
    expect_reference_tables(GF256_12D_WORDS, 0x12D);
    expect_reference_tables(GF1024_409, 0x409);
    expect_reference_tables(GF4096_1069, 0x1069);
}

// What the compiler would refuse in a constant field's polynomial.
TEST(GaloisField, TablesRejectAPolynomialThatIsNotPrimitiveOfItsDegree) {
    std::array<std::uint16_t, 32> exp{};
    std::array<std::uint16_t, 16> log{};
    EXPECT_EQ(fill_galois_tables(4, 0x13, exp.data(), log.data()), nullptr);
    // x^4 + x^3 + x^2 + x + 1 has order 5, not 15.
    EXPECT_STREQ(fill_galois_tables(4, 0x1F, exp.data(), log.data()), "Galois field polynomial is not primitive");
    EXPECT_STREQ(fill_galois_tables(4, 0x25, exp.data(), log.data()), "Galois field polynomial has the wrong degree");
}

TEST(Gf256Tables, AreTheTablesOfTheirPolynomials) {
    const std::pair<const Gf256Tables*, unsigned> tables[] = {{&GF256_11D, 0x11D}, {&GF256_12D, 0x12D}};
    for (const auto& [t, poly] : tables) {
        unsigned x = 1;
        for (unsigned i = 0; i < 512; ++i) {
            EXPECT_EQ(t->exp[i], t->exp[i % 255]) << i;
            if (i < 255) {
                EXPECT_EQ(t->exp[i], x) << poly << " " << i;
                EXPECT_EQ(t->log[x], i);
                x <<= 1;
                if (x >= 256) x ^= poly;
            }
        }
        EXPECT_EQ(t->exp[510], 1);
        EXPECT_EQ(t->exp[511], 2);
        EXPECT_EQ(t->log[0], 0);
    }
}

// Rows built at run time for one (field, n, first root), as a call builds them for a block
// whose check count is not fixed.
struct BlockRows {
    std::array<std::uint64_t, RsBlockEncoder::table_size(RsBlockEncoder::MAX_CHECKS)> rows{};
    RsBlockEncoder encoder;

    template <typename Field>
    BlockRows(const Field& field, std::size_t n, unsigned first_root) : encoder(n, rows.data()) {
        build_rs_block_rows(field, n, first_root, rows.data());
    }
};

struct Gf256Case {
    const char* name;
    const Gf256Tables* tables;
    unsigned first_root;
    std::vector<std::uint8_t> data;
    std::size_t n;
    std::vector<std::uint8_t> check;
};

// Known check bytes through the block encoder and through the reference routine.
TEST(ReedSolomon, Gf256Vectors) {
    // clang-format off
    const Gf256Case cases[] = {
        {"QR 1-M", &GF256_11D, 0, {32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17}, 10,
         {196, 35, 39, 119, 235, 215, 231, 226, 93, 23}},
        {"Data Matrix 123456", &GF256_12D, 1, {142, 164, 186}, 5, {114, 25, 5, 88, 102}},
        {"single zero", &GF256_11D, 0, {0}, 7, {0, 0, 0, 0, 0, 0, 0}},
        {"no data", &GF256_12D, 1, {}, 3, {0, 0, 0}},
        {"no check symbols", &GF256_11D, 0, {1, 2, 3}, 0, {}},
    };
    // clang-format on
    for (const Gf256Case& c : cases) {
        const BlockRows block_rows(*c.tables, c.n, c.first_root);
        std::vector<std::uint8_t> check(c.n, 0xAA);
        block_rows.encoder.encode(c.data.data(), c.data.size(), 1, check.data(), 1);
        EXPECT_EQ(check, c.check) << c.name;
        EXPECT_EQ(reference_rs_encode(*c.tables, c.data, c.n, c.first_root), c.check) << c.name;
    }
}

TEST(ReedSolomon, Gf2mGivesTheDataMatrixVector) {
    const std::vector<std::uint16_t> data = {142, 164, 186};
    EXPECT_EQ(rs_encode_gf2m(GF256_12D_WORDS, data, 5, 1), (std::vector<std::uint16_t>{114, 25, 5, 88, 102}));
    EXPECT_EQ(rs_encode_gf2m(GF256_12D_WORDS, std::vector<std::uint16_t>{0}, 4, 1), (std::vector<std::uint16_t>(4, 0)));
    EXPECT_TRUE(rs_encode_gf2m(GF256_12D_WORDS, data, 0, 1).empty());
}

// Generators by the q-binomial steps (below n = 2^m - 1) and by multiplying out (from there
// on, where roots repeat and coefficients may vanish) against the textbook product.
TEST(ReedSolomon, GeneratorIsTheProductOfItsRoots) {
    const std::pair<unsigned, std::uint32_t> fields[] = {{2, 0x7},   {4, 0x13},  {5, 0x25},   {6, 0x43},
                                                         {8, 0x11D}, {8, 0x12D}, {10, 0x409}, {12, 0x1069}};
    for (const auto& [m, poly] : fields) {
        const ReferenceField f = reference_field(m, poly);
        const std::uint32_t order = f.size - 1;
        for (const unsigned first : {0u, 1u, order - 1, order + 3})
            for (std::size_t n = 0; n <= std::min<std::size_t>(order + 2, 300); ++n) {
                std::vector<std::uint16_t> expected(n + 1, 0);
                expected[0] = 1;
                for (std::size_t i = 0; i < n; ++i) {
                    const std::uint16_t root = f.exp[(first + i) % order];
                    for (std::size_t j = i + 1; j >= 1; --j)
                        expected[j] = static_cast<std::uint16_t>(expected[j] ^ f.mul(expected[j - 1], root));
                }
                std::vector<std::uint16_t> g(n + 1, 0xBEEF);
                rs_generator(GaloisFieldRef(f), n, first, g.data());
                ASSERT_EQ(g, expected) << "m " << m << " first " << first << " n " << n;
            }
    }
}

// The table-driven block encoder gives the reference routine's bytes, for both tables, every
// check count it takes (Data Matrix up to 68, QR up to 30), several first roots and data
// lengths from empty to longer than any block.
TEST(RsBlockEncoder, MatchesTheReferenceEncoder) {
    std::vector<std::uint8_t> data(260);
    std::uint32_t x = 2024;
    for (auto& d : data) {
        x = x * 1103515245u + 12345u;
        d = static_cast<std::uint8_t>(x >> 16);
    }
    data[3] = 0;  // a zero feedback step early on
    for (const Gf256Tables* tables : {&GF256_11D, &GF256_12D})
        for (unsigned first : {0u, 1u, 7u, 254u})
            for (std::size_t n = 0; n <= RsBlockEncoder::MAX_CHECKS; ++n) {
                const BlockRows block_rows(*tables, n, first);
                ASSERT_EQ(block_rows.encoder.check_count(), n);
                for (std::size_t length : {0u, 1u, 2u, 9u, 44u, 153u, 255u, 260u}) {
                    const std::span<const std::uint8_t> block(data.data() + (260 - length), length);
                    std::vector<std::uint8_t> fast(n, 0xAA);
                    block_rows.encoder.encode(block.data(), block.size(), 1, fast.data(), 1);
                    ASSERT_EQ(fast, reference_rs_encode(*tables, block, n, first))
                        << (tables == &GF256_11D ? "11D" : "12D") << " first " << first << " n " << n << " length "
                        << length;
                }
            }
}

// Interleaved blocks as Data Matrix and QR lay them out: block k reads every b-th byte from k
// and writes check j to out[k + j * b], leaving every other byte alone.
TEST(RsBlockEncoder, ReadsAndWritesStridedBlocks) {
    constexpr std::size_t blocks = 3, per_block = 20, n = 14;
    std::vector<std::uint8_t> data(blocks * per_block);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 91 + 5);
    std::vector<std::uint8_t> out(blocks * n + 1, 0x5A);
    const BlockRows block_rows(GF256_12D, n, 1);
    for (std::size_t k = 0; k < blocks; ++k)
        block_rows.encoder.encode(data.data() + k, per_block, blocks, out.data() + k, blocks);
    for (std::size_t k = 0; k < blocks; ++k) {
        std::vector<std::uint8_t> block;
        for (std::size_t i = k; i < data.size(); i += blocks) block.push_back(data[i]);
        const std::vector<std::uint8_t> expected = reference_rs_encode(GF256_12D, block, n, 1);
        for (std::size_t j = 0; j < n; ++j) EXPECT_EQ(out[k + j * blocks], expected[j]) << k << " " << j;
    }
    EXPECT_EQ(out.back(), 0x5A);
}

// Tables the compiler builds for fixed check counts are the ones a call builds: over GF(256)
// in bytes, and over a small field in 16-bit words, where the rows of the bits the field
// lacks stay empty. A count without a table fails as an internal error.
constexpr RsBlockEncoders<1, 8, 9, 30, 68, 72> BYTE_ENCODERS(GF256_12D, 1);
constexpr RsBlockEncoders<4, 10, 20> WORD_ENCODERS(GF64_43, 1);

TEST(RsBlockEncoders, AreTheTablesACallBuilds) {
    std::vector<std::uint8_t> bytes(100);
    std::vector<std::uint16_t> words(100);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 167 + 3);
        words[i] = bytes[i] & 63;
    }
    for (std::size_t n : {1u, 8u, 9u, 30u, 68u, 72u}) {
        std::vector<std::uint8_t> check(n);
        BYTE_ENCODERS[n].encode(bytes.data(), bytes.size(), 1, check.data(), 1);
        EXPECT_EQ(check, reference_rs_encode(GF256_12D, bytes, n, 1)) << n;
    }
    const ReferenceField gf64 = reference_field(6, 0x43);
    for (std::size_t n : {4u, 10u, 20u}) {
        std::vector<std::uint16_t> check(n);
        WORD_ENCODERS[n].encode(words.data(), words.size(), 1, check.data(), 1);
        EXPECT_EQ(check, reference_rs_encode(gf64, words, n, 1)) << n;
    }
    static_assert(decltype(BYTE_ENCODERS)::contains(68) && !decltype(BYTE_ENCODERS)::contains(10));
    EXPECT_THROW(BYTE_ENCODERS[10], InternalError);
    EXPECT_THROW(WORD_ENCODERS[0], InternalError);
}

// Appending the check symbols gives a codeword whose syndromes at the generator
// roots vanish: the property every decoder relies on.
TEST(ReedSolomon, Gf2mCodewordsHaveZeroSyndromes) {
    const ConstantGaloisField<6>& f = GF64_43;
    std::vector<std::uint16_t> codeword = {1, 62, 0, 17, 33, 63, 5};
    const std::size_t n = 10;
    const auto check = rs_encode_gf2m(f, codeword, n, 1);
    codeword.insert(codeword.end(), check.begin(), check.end());
    for (unsigned i = 1; i <= n; ++i) {
        std::uint16_t s = 0;  // Horner at alpha^i, highest degree first
        for (std::uint16_t c : codeword) s = static_cast<std::uint16_t>(f.mul(s, f.exp[i]) ^ c);
        EXPECT_EQ(s, 0) << i;
    }
}

// The table-driven division against the reference for every field the encoders use (and
// GF(256) under both polynomials, which must not share tables), check counts on and off the
// vector width and either side of the register form's limit (72), first roots that wrap, and
// data of every kind from empty to long.
TEST(ReedSolomon, Gf2mMatchesTheReferenceEncoder) {
    const std::pair<unsigned, std::uint32_t> fields[] = {{4, 0x13},  {5, 0x25},   {6, 0x43},   {8, 0x12D},
                                                         {8, 0x11D}, {10, 0x409}, {12, 0x1069}};
    for (const auto& [m, poly] : fields) {
        const ReferenceField f = reference_field(m, poly);
        const std::uint32_t order = f.size - 1;
        std::vector<std::uint16_t> data(std::min<std::size_t>(2 * f.size, 1500));
        std::uint32_t x = 7 * poly;
        for (auto& d : data) {
            x = x * 1103515245u + 12345u;
            d = static_cast<std::uint16_t>((x >> 12) & order);
        }
        data[1] = 0;                                  // a zero feedback step
        data[2] = static_cast<std::uint16_t>(order);  // the largest word
        std::vector<std::size_t> counts = {1, 2, 3, 7, 8, 9, 10, 17};
        for (std::size_t n : {28u, 40u, 63u, 64u, 72u, 73u, 100u, 255u, 401u})
            if (n < order) counts.push_back(n);
        for (const unsigned first : {0u, 1u, 5u, order - 1, order + 2})
            for (const std::size_t n : counts)
                for (const std::size_t length :
                     {std::size_t{0}, std::size_t{1}, std::size_t{5}, data.size() / 3, data.size()}) {
                    const std::span<const std::uint16_t> block(data.data() + (data.size() - length), length);
                    ASSERT_EQ(rs_encode_gf2m(f, block, n, first), reference_rs_encode(f, block, n, first))
                        << "m " << m << " poly " << poly << " first " << first << " n " << n << " length " << length;
                }
    }
}

TEST(ReedSolomon, Gf2mRejectsAWordOutsideTheField) {
    EXPECT_THROW(rs_encode_gf2m(GF64_43, std::vector<std::uint16_t>{1, 64, 2}, 4, 1), InternalError);
}

// Arguments out of range fail as internal errors: no wrapped sizes, no division by zero,
// no reads past a hand-made field's tables, no check word too wide for its type.
TEST(ReedSolomon, RejectsArgumentsOutOfRange) {
    const std::vector<std::uint16_t> words = {1, 2, 3};
    EXPECT_EQ(rs_encode_gf2m(GF64_43, {}, 63, 1).size(), 63u);
    for (std::size_t n : {std::size_t{0x10000}, std::size_t{1} << 40, SIZE_MAX, SIZE_MAX - 6})
        EXPECT_THROW(rs_encode_gf2m(GF64_43, words, n, 1), InternalError) << n;
    ReferenceField odd = reference_field(2, 0x7);
    odd.size = 3;  // not a power of two
    EXPECT_THROW(rs_encode_gf2m(odd, words, 1, 1), InternalError);
    ReferenceField short_log = reference_field(4, 0x13);
    short_log.log.resize(8);
    EXPECT_THROW(rs_encode_gf2m(short_log, words, 2, 1), InternalError);

    std::vector<std::uint64_t> rows(RsBlockEncoder::ROWS * 10);
    for (std::size_t n : {RsBlockEncoder::MAX_CHECKS + 1, std::size_t{1} << 40, SIZE_MAX})
        EXPECT_THROW(build_rs_block_rows(GF256_12D, n, 1, rows.data()), InternalError) << n;
    EXPECT_THROW(build_rs_block_rows(GF1024_409, 8, 1, rows.data()), InternalError);

    const std::vector<std::uint16_t> g = {1, 917, 27};
    std::vector<std::uint16_t> out(2);
    for (std::uint32_t p : {0u, 1u, 65537u})
        EXPECT_THROW(rs_encode_prime_field(g, p, words.data(), 3, 1, out.data(), 1), InternalError) << p;
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    std::vector<std::uint8_t> byte_out(2);
    EXPECT_THROW(rs_encode_prime_field(g, 929, bytes.data(), 3, 1, byte_out.data(), 1), InternalError);
    EXPECT_THROW(rs_encode_prime_field({}, 929, words.data(), 3, 1, out.data(), 1), InternalError);
    const std::vector<std::uint16_t> too_long(0x10001, 1);
    EXPECT_THROW(rs_encode_prime_field(too_long, 929, words.data(), 3, 1, out.data(), 1), InternalError);
}

// Check words through the library's encoder, with a generator built for the call.
std::vector<std::uint16_t> prime_field_checks(std::span<const std::uint16_t> data, std::size_t n, std::uint32_t p,
                                              std::uint32_t base) {
    std::vector<std::uint16_t> g(n + 1);
    prime_field_generator(n, p, base, g.data());
    std::vector<std::uint16_t> checks(n, 0xFFFF);
    rs_encode_prime_field(g, p, data.data(), data.size(), 1, checks.data(), 1);
    return checks;
}

TEST(ReedSolomon, PrimeFieldVectors) {
    const std::vector<std::uint16_t> data = {5, 453, 178, 121, 239};
    EXPECT_EQ(prime_field_checks(data, 4, 929, 3), (std::vector<std::uint16_t>{452, 327, 657, 619}));
    EXPECT_EQ(prime_field_checks(std::vector<std::uint16_t>{0}, 4, 929, 3), (std::vector<std::uint16_t>(4, 0)));
    EXPECT_EQ(prime_field_checks({}, 3, 929, 3), (std::vector<std::uint16_t>(3, 0)));
    EXPECT_TRUE(prime_field_checks(data, 0, 929, 3).empty());
}

// The generator shows through the check words of the data "1": x^n mod g(x)
// is -(g[1] x^(n-1) + ... + g[n]), and the result is its complement.
TEST(ReedSolomon, PrimeFieldGeneratorCoefficients) {
    const std::vector<std::uint16_t> one = {1};
    EXPECT_EQ(prime_field_checks(one, 4, 929, 3), (std::vector<std::uint16_t>{809, 723, 568, 522}));
    EXPECT_EQ(prime_field_checks(one, 2, 929, 3), (std::vector<std::uint16_t>{917, 27}));
}

// Generators the compiler builds for fixed counts have PDF417's coefficients (leading first)
// and are the ones a call builds; a count without one fails as an internal error.
constexpr PrimeFieldGenerators<2, 4, 64> PDF417_LIKE_GENERATORS(929, 3);
constexpr PrimeFieldGeneratorsUpTo<3> FIRST_GENERATORS(113, 3);

TEST(ReedSolomon, PrimeFieldGeneratorsBuiltByTheCompiler) {
    EXPECT_TRUE(std::ranges::equal(PDF417_LIKE_GENERATORS[4], std::vector<std::uint16_t>{1, 809, 723, 568, 522}));
    EXPECT_TRUE(std::ranges::equal(PDF417_LIKE_GENERATORS[2], std::vector<std::uint16_t>{1, 917, 27}));
    std::vector<std::uint16_t> g(65);
    prime_field_generator(64, 929, 3, g.data());
    EXPECT_TRUE(std::ranges::equal(PDF417_LIKE_GENERATORS[64], g));
    // (x - 3)(x - 9)(x - 27) modulo 113.
    EXPECT_TRUE(std::ranges::equal(FIRST_GENERATORS[3], std::vector<std::uint16_t>{1, 74, 12, 62}));
    static_assert(decltype(FIRST_GENERATORS)::contains(1) && !decltype(FIRST_GENERATORS)::contains(0));
    EXPECT_THROW(PDF417_LIKE_GENERATORS[3], InternalError);
}

// The encoder against the textbook procedure for moduli up to 16 bits and data words of any
// 16-bit value: check counts either side of the register kept on the stack (512), and moduli
// whose words must be reduced on the way (4093 every 256 steps, 65521 every step).
TEST(ReedSolomon, PrimeFieldAgreesWithTheTextbookProcedure) {
    const std::pair<std::uint32_t, std::uint32_t> fields[] = {{929, 3}, {113, 3}, {1621, 2}, {4093, 2}, {65521, 17}};
    for (const auto& [p, base] : fields) {
        std::vector<std::uint16_t> data(600);
        std::uint32_t x = 12345;
        for (auto& d : data) {
            x = x * 1103515245u + 12345u;
            d = static_cast<std::uint16_t>(x >> 8);
        }
        data[1] = 0xFFFF;
        for (std::size_t n : {1u, 7u, 64u, 512u, 513u})
            for (std::size_t length : {0u, 1u, 300u, 600u}) {
                const std::span<const std::uint16_t> block(data.data(), length);
                EXPECT_EQ(prime_field_checks(block, n, p, base), reference_rs_prime_field(block, n, p, base))
                    << p << " " << n << " " << length;
            }
    }
}

// Interleaved blocks as DotCode lays them out, in bytes: block k reads every b-th word from
// k and writes check j to out[k + j * b], leaving every other byte alone.
TEST(ReedSolomon, PrimeFieldReadsAndWritesStridedBlocks) {
    constexpr std::size_t blocks = 3, per_block = 30, n = 12;
    std::vector<std::uint8_t> data(blocks * per_block);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>((i * 91 + 5) % 113);
    std::vector<std::uint8_t> out(blocks * n + 1, 0xA5);
    std::vector<std::uint16_t> g(n + 1);
    prime_field_generator(n, 113, 3, g.data());
    for (std::size_t k = 0; k < blocks; ++k)
        rs_encode_prime_field(g, 113, data.data() + k, per_block, blocks, out.data() + k, blocks);
    for (std::size_t k = 0; k < blocks; ++k) {
        std::vector<std::uint16_t> block;
        for (std::size_t i = k; i < data.size(); i += blocks) block.push_back(data[i]);
        const std::vector<std::uint16_t> expected = reference_rs_prime_field(block, n, 113, 3);
        for (std::size_t j = 0; j < n; ++j) EXPECT_EQ(out[k + j * blocks], expected[j]) << k << " " << j;
    }
    EXPECT_EQ(out.back(), 0xA5);
}

}  // namespace
}  // namespace orvantis
