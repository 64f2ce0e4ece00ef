// Galois-field tables and Reed-Solomon check symbols (systematic encoding by
// polynomial division, as in ISO/IEC 18004 7.5.2, ISO/IEC 16022 and ISO/IEC 15438).
#include "core/math/reed_solomon.h"

#include <atomic>
#include <utility>
#include <mutex>

#include "core/error.h"

namespace orvantis {

namespace {

constexpr Gf256Tables make_gf256_tables(unsigned poly) {
    Gf256Tables t{};
    unsigned x = 1;
    for (unsigned i = 0; i < 255; ++i) {
        t.exp[i] = static_cast<std::uint8_t>(x);
        t.exp[i + 255] = static_cast<std::uint8_t>(x);
        t.log[x] = static_cast<std::uint8_t>(i);
        x <<= 1;
        if (x >= 256) x ^= poly;
    }
    t.exp[510] = t.exp[0];
    t.exp[511] = t.exp[1];
    t.log[0] = 0;
    return t;
}

// Generator polynomial coefficients, leading (x^n) first, turned into
// logarithms so that the division needs one table look-up per step.
// `zero` marks a zero coefficient (no logarithm).
template <typename Sym, typename Log, typename Exp>
void build_generator_logs(std::vector<Sym>& g, std::size_t n, unsigned first, unsigned order, const Log& log,
                          const Exp& exp, Sym zero) {
    g.assign(n + 1, 0);
    g[0] = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned root_log = static_cast<unsigned>((first + i) % order);
        for (std::size_t j = i + 1; j >= 1; --j) {
            const Sym prev = g[j - 1];
            if (prev != 0) g[j] ^= static_cast<Sym>(exp[log[prev] + root_log]);
        }
    }
    for (std::size_t j = 1; j <= n; ++j) g[j] = g[j] == 0 ? zero : static_cast<Sym>(log[g[j]]);
}

// Remainder of data(x)·x^n divided by g(x), highest degree first.
template <typename Sym, typename Log, typename Exp>
void divide(std::vector<Sym>& r, std::span<const Sym> data, const std::vector<Sym>& glog, std::size_t n,
            const Log& log, const Exp& exp, Sym zero) {
    r.assign(n, 0);
    if (n == 0) return;
    Sym* rem = r.data();
    const Sym* gl = glog.data();
    for (const Sym d : data) {
        const Sym f = static_cast<Sym>(d ^ rem[0]);
        if (f == 0) {
            for (std::size_t j = 1; j < n; ++j) rem[j - 1] = rem[j];
            rem[n - 1] = 0;
            continue;
        }
        const unsigned lf = log[f];
        for (std::size_t j = 1; j < n; ++j) {
            rem[j - 1] = gl[j] == zero ? rem[j] : static_cast<Sym>(rem[j] ^ exp[lf + gl[j]]);
        }
        rem[n - 1] = gl[n] == zero ? 0 : static_cast<Sym>(exp[lf + gl[n]]);
    }
}

// x mod p without a division (Barrett reduction): the quotient estimate
// x * m >> k is at most one short, so one conditional subtraction finishes it.
// For every x below 2^k it needs m = floor(2^k / p) and p * 2^k <= 2^32 (32-bit
// products, which the compiler vectorises); otherwise k = 32 in 64-bit products.
template <typename Wide>
struct BarrettModulus {
    std::uint32_t p;
    unsigned k;
    Wide m;

    BarrettModulus(std::uint32_t prime, unsigned shift) : p(prime), k(shift), m(static_cast<Wide>((std::uint64_t{1} << shift) / prime)) {}

    std::uint32_t reduce(std::uint32_t x) const {
        const auto q = static_cast<std::uint32_t>((static_cast<Wide>(x) * m) >> k);
        const std::uint32_t r = x - q * p;
        return r >= p ? r - p : r;
    }
};

// Check words over the integers modulo p, all arithmetic through `mod`; every
// product and every step's value r + f*g stays below p*p, the reducer's range.
template <typename Modulus>
std::vector<std::uint16_t> encode_prime_field(std::span<const std::uint16_t> data, std::size_t n,
                                              std::uint32_t base, const Modulus& mod) {
    const std::uint32_t p = mod.p;
    // g(x) = (x - base^1)(x - base^2)...(x - base^n) mod p, leading coefficient first.
    std::vector<std::uint32_t> g(n + 1, 0);
    g[0] = 1;
    std::uint32_t root = base;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::uint32_t c = root % p;
        for (std::size_t j = i; j >= 1; --j) {
            const std::uint32_t v = p + g[j] - mod.reduce(c * g[j - 1]);
            g[j] = v >= p ? v - p : v;
        }
        root = base * c;
    }
    // Negated once here, so that each division step is a multiply-add.
    for (std::size_t j = 1; j <= n; ++j) g[j] = g[j] == 0 ? 0 : p - g[j];

    std::vector<std::uint16_t> result(n, 0);
    if (n == 0) return result;
    std::uint16_t* r = result.data();
    for (const std::uint16_t d : data) {
        const std::uint32_t f = (d + r[0]) % p;
        for (std::size_t j = 1; j < n; ++j) r[j - 1] = static_cast<std::uint16_t>(mod.reduce(r[j] + f * g[j]));
        r[n - 1] = static_cast<std::uint16_t>(mod.reduce(f * g[n]));
    }
    for (std::size_t j = 0; j < n; ++j) r[j] = static_cast<std::uint16_t>(r[j] == 0 ? 0 : p - r[j]);
    return result;
}

}  // namespace

constinit const Gf256Tables GF256_11D = make_gf256_tables(0x11D);
constinit const Gf256Tables GF256_12D = make_gf256_tables(0x12D);

GaloisField build_galois_field(unsigned m, std::uint32_t poly) {
    if (m < 1 || m > 16) internal_failure("Galois field bit count must be 1 to 16");
    GaloisField field;
    field.size = std::uint32_t{1} << m;
    field.exp.assign(2 * static_cast<std::size_t>(field.size), 0);
    field.log.assign(field.size, 0);
    const std::uint32_t order = field.size - 1;
    std::uint32_t x = 1;
    for (std::uint32_t i = 0; i < order; ++i) {
        if (i > 0 && x == 1) internal_failure("Galois field polynomial is not primitive");
        field.exp[i] = static_cast<std::uint16_t>(x);
        field.exp[order + i] = static_cast<std::uint16_t>(x);
        field.log[x] = static_cast<std::uint16_t>(i);
        x <<= 1;
        if (x >= field.size) x ^= poly;
        if (x >= field.size) internal_failure("Galois field polynomial has the wrong degree");
    }
    if (x != 1) internal_failure("Galois field polynomial is not primitive");
    return field;
}

std::vector<std::uint16_t> rs_encode_gf2m(const GaloisField& field, std::span<const std::uint16_t> data,
                                          std::size_t n, unsigned first_root) {
    // Logarithms are below size - 1 <= 65535, so 0xFFFF never is one.
    constexpr std::uint16_t ZERO = 0xFFFF;
    std::vector<std::uint16_t> generator;
    build_generator_logs(generator, n, first_root, field.size - 1, field.log.data(), field.exp.data(), ZERO);
    std::vector<std::uint16_t> result;
    divide(result, data, generator, n, field.log.data(), field.exp.data(), ZERO);
    return result;
}

std::vector<std::uint8_t> rs_encode_gf256(const Gf256Tables& tables, std::span<const std::uint8_t> data,
                                          std::size_t n, unsigned first_root) {
    // Logarithms run 0..254, so 255 never is one.
    constexpr std::uint8_t ZERO = 0xFF;
    std::vector<std::uint8_t> generator;
    build_generator_logs(generator, n, first_root, 255, tables.log.data(), tables.exp.data(), ZERO);
    std::vector<std::uint8_t> result;
    divide(result, data, generator, n, tables.log.data(), tables.exp.data(), ZERO);
    return result;
}

namespace {

// The register held in W words, unrolled for each width so that it stays in registers.
template <std::size_t W>
void shift_register_encode(const std::uint64_t* rows, const std::uint8_t* data, std::size_t count,
                           std::size_t data_step, std::uint8_t* out, std::size_t out_step, std::size_t n) {
    std::uint64_t reg[W + 1] = {};  // the spare top word stays 0 and feeds zero bytes in
    for (std::size_t i = 0; i < count; ++i, data += data_step) {
        const std::uint64_t* row = rows + W * ((*data ^ reg[0]) & 0xFF);
        for (std::size_t w = 0; w < W; ++w) reg[w] = ((reg[w] >> 8) | (reg[w + 1] << 56)) ^ row[w];
    }
    for (std::size_t j = 0; j < n; ++j) out[j * out_step] = static_cast<std::uint8_t>(reg[j / 8] >> (8 * (j % 8)));
}

template <std::size_t... W>
void encode_with_width(std::size_t words, std::index_sequence<W...>, const std::uint64_t* rows,
                       const std::uint8_t* data, std::size_t count, std::size_t data_step, std::uint8_t* out,
                       std::size_t out_step, std::size_t n) {
    ((words == W + 1 ? shift_register_encode<W + 1>(rows, data, count, data_step, out, out_step, n) : void()), ...);
}

}  // namespace

Gf256BlockEncoder::Gf256BlockEncoder(const Gf256Tables& tables, std::size_t n, unsigned first_root)
    : n_(n), words_((n + 7) / 8), rows_(256 * words_, 0) {
    if (n > MAX_CHECKS) internal_failure("Reed-Solomon block encoder check count out of range");
    if (n == 0) return;
    // g(x) without its leading 1: the checks of the one-byte message 1 are x^n mod g(x) = g(x) - x^n.
    // Rows for the powers of two come by products, the others by linearity.
    const std::uint8_t one[1] = {1};
    const std::vector<std::uint8_t> g = rs_encode_gf256(tables, one, n, first_root);
    for (unsigned bit = 0; bit < 8; ++bit) {
        std::uint64_t* row = rows_.data() + words_ * (1u << bit);
        for (std::size_t j = 0; j < n; ++j)
            row[j / 8] |= std::uint64_t{tables.mul(static_cast<std::uint8_t>(1u << bit), g[j])} << (8 * (j % 8));
    }
    for (unsigned f = 3; f < 256; ++f) {
        const unsigned low = f & (0u - f);
        if (low == f) continue;
        for (std::size_t w = 0; w < words_; ++w)
            rows_[words_ * f + w] = rows_[words_ * low + w] ^ rows_[words_ * (f ^ low) + w];
    }
}

void Gf256BlockEncoder::encode(const std::uint8_t* data, std::size_t count, std::size_t data_step, std::uint8_t* out,
                               std::size_t out_step) const {
    encode_with_width(words_, std::make_index_sequence<(MAX_CHECKS + 7) / 8>(), rows_.data(), data, count,
                      data_step, out, out_step, n_);
}

void Gf256BlockEncoder::encode(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) const {
    if (out.size() < n_) internal_failure("Reed-Solomon check buffer too small");
    encode(data.data(), data.size(), 1, out.data(), 1);
}

const Gf256BlockEncoder& gf256_block_encoder(const Gf256Tables& tables, std::size_t n, unsigned first_root) {
    // Encoders chained by check count. Readers walk a chain without a lock; a new encoder is
    // built under the lock and published at the head of its chain. They live as long as the
    // program (a few dozen at most, 2 KiB to 18 KiB each).
    struct Entry {
        const Gf256Tables* tables;
        unsigned first_root;
        Gf256BlockEncoder encoder;
        const Entry* next;
    };
    static std::array<std::atomic<const Entry*>, Gf256BlockEncoder::MAX_CHECKS + 1> chains{};
    static std::mutex building;

    if (n > Gf256BlockEncoder::MAX_CHECKS) internal_failure("Reed-Solomon block encoder check count out of range");
    first_root %= 255;  // the roots are exp[(first_root + i) mod 255]
    auto find = [&](const Entry* e) -> const Gf256BlockEncoder* {
        for (; e != nullptr; e = e->next)
            if (e->tables == &tables && e->first_root == first_root) return &e->encoder;
        return nullptr;
    };
    if (const Gf256BlockEncoder* found = find(chains[n].load(std::memory_order_acquire))) return *found;
    const std::lock_guard<std::mutex> lock(building);
    const Entry* head = chains[n].load(std::memory_order_acquire);
    if (const Gf256BlockEncoder* found = find(head)) return *found;
    const Entry* entry = new Entry{&tables, first_root, Gf256BlockEncoder(tables, n, first_root), head};
    chains[n].store(entry, std::memory_order_release);
    return entry->encoder;
}

std::vector<std::uint16_t> rs_encode_prime_field(std::span<const std::uint16_t> data, std::size_t n,
                                                 std::uint32_t p, std::uint32_t base) {
    // The narrowest Barrett shift that covers every value below p*p.
    unsigned k = 1;
    while (k < 32 && (std::uint64_t{1} << k) < std::uint64_t{p} * p) ++k;
    if ((std::uint64_t{p} << k) <= (std::uint64_t{1} << 32))
        return encode_prime_field(data, n, base, BarrettModulus<std::uint32_t>(p, k));
    return encode_prime_field(data, n, base, BarrettModulus<std::uint64_t>(p, 32));
}

}  // namespace orvantis
