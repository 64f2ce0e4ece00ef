// Galois-field tables and Reed-Solomon check symbols (systematic encoding by
// polynomial division, as in ISO/IEC 18004 7.5.2, ISO/IEC 16022 and ISO/IEC 15438).
#include "core/math/reed_solomon.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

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

const GaloisField& galois_field(unsigned m, std::uint32_t poly) {
    // A handful of fields at most, chained; readers walk the chain without a lock.
    struct Entry {
        unsigned m;
        std::uint32_t poly;
        GaloisField field;
        const Entry* next;
    };
    static std::atomic<const Entry*> chain{nullptr};
    static std::mutex building;

    auto find = [&](const Entry* e) -> const GaloisField* {
        for (; e != nullptr; e = e->next)
            if (e->m == m && e->poly == poly) return &e->field;
        return nullptr;
    };
    if (const GaloisField* found = find(chain.load(std::memory_order_acquire))) return *found;
    const std::lock_guard<std::mutex> lock(building);
    const Entry* head = chain.load(std::memory_order_acquire);
    if (const GaloisField* found = find(head)) return *found;
    const Entry* entry = new Entry{m, poly, build_galois_field(m, poly), head};
    chain.store(entry, std::memory_order_release);
    return entry->field;
}

namespace {

// The check words of one (field, n, first root) by division with the products f * g(x)
// looked up instead of multiplied. f splits into 4-bit digits; digit d's table holds
// (v << 4d) * g(x) for its values v, so that f * g(x) is the XOR of one row per digit (the
// products are linear in f). Two forms of the division use those rows:
// - up to 64 checks in fields up to GF(256), the shift register of Gf256BlockEncoder with four
//   check words to each 64-bit register word, held in registers: a step is a few operations;
// - otherwise long division in place, each step XORing a row per digit (at most four) into
//   the next n words of the dividend, eight words to a vector instruction.
// The tables take 2 * stride bytes a row, at most 16 rows a digit: 96 KiB for GF(4096) with
// 1000 checks.
class Gf2mDivider {
public:
    static constexpr std::size_t REGISTER_WORDS = 16;  // 64 checks

    Gf2mDivider(const GaloisField& field, std::size_t n, unsigned first_root);

    std::size_t table_bytes() const {
        return rows_.size() * sizeof(std::uint16_t) + packed_.size() * sizeof(std::uint64_t);
    }
    std::vector<std::uint16_t> encode(std::span<const std::uint16_t> data) const;

private:
    std::size_t n_;
    std::size_t stride_;  // n rounded up to whole vectors; the rows' padding is 0
    unsigned digits_;
    std::vector<std::uint16_t> rows_;     // long division: row v of digit d at (16 * d + v) * stride_
    std::size_t words_;                   // shift register words: ceil(n / 4)
    std::vector<std::uint64_t> packed_;   // shift register: 32 rows of words_ words, check j in
                                          // bits 16 * (j % 4) of word j / 4; digits 0 and 1
};

Gf2mDivider::Gf2mDivider(const GaloisField& field, std::size_t n, unsigned first_root)
    : n_(n), stride_((n + 7) / 8 * 8), words_((n + 3) / 4) {
    const unsigned m = static_cast<unsigned>(std::countr_zero(field.size));
    digits_ = (m + 3) / 4;
    const std::size_t last_rows = std::size_t{1} << (m - 4 * (digits_ - 1));
    rows_.assign((16 * (digits_ - 1) + last_rows) * stride_, 0);

    // Logarithms are below size - 1 <= 65535, so 0xFFFF never is one.
    constexpr std::uint16_t ZERO = 0xFFFF;
    std::vector<std::uint16_t> glog;
    build_generator_logs(glog, n, first_root, field.size - 1, field.log.data(), field.exp.data(), ZERO);
    // Rows of the single bits by products, the others by linearity.
    for (unsigned bit = 0; bit < m; ++bit) {
        std::uint16_t* row = rows_.data() + (16 * (bit / 4) + (1u << (bit % 4))) * stride_;
        const unsigned bit_log = field.log[std::size_t{1} << bit];
        for (std::size_t j = 0; j < n; ++j)
            row[j] = glog[j + 1] == ZERO ? 0 : field.exp[bit_log + glog[j + 1]];
    }
    for (unsigned d = 0; d < digits_; ++d) {
        const std::size_t values = d + 1 < digits_ ? 16 : last_rows;
        std::uint16_t* table = rows_.data() + 16 * d * stride_;
        for (std::size_t v = 3; v < values; ++v) {
            const std::size_t low = v & (0 - v);
            if (low == v) continue;
            for (std::size_t j = 0; j < stride_; ++j)
                table[v * stride_ + j] = table[low * stride_ + j] ^ table[(v ^ low) * stride_ + j];
        }
    }

    if (digits_ > 2 || words_ > REGISTER_WORDS) return;
    packed_.assign(32 * words_, 0);  // rows a small field lacks stay 0: f never selects them
    for (std::size_t r = 0; r < rows_.size() / stride_; ++r)
        for (std::size_t j = 0; j < n; ++j)
            packed_[r * words_ + j / 4] |= std::uint64_t{rows_[r * stride_ + j]} << (16 * (j % 4));
    rows_.clear();
    rows_.shrink_to_fit();
}

// Long division in place: the dividend holds the data then the stride's room for the
// remainder; each step cancels word i against f * g(x) placed under it.
template <unsigned Digits>
void divide_by_rows(const std::uint16_t* rows, std::size_t stride, std::uint16_t* dividend, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned f = dividend[i];
        const std::uint16_t* row[Digits];
        for (unsigned d = 0; d < Digits; ++d) row[d] = rows + (16 * d + ((f >> (4 * d)) & 15u)) * stride;
        std::uint16_t* next = dividend + i + 1;
        for (std::size_t j = 0; j < stride; ++j) {
            std::uint16_t x = next[j];
            for (unsigned d = 0; d < Digits; ++d) x ^= row[d][j];
            next[j] = x;
        }
    }
}

// The register in W words, unrolled for each width so that it stays in registers.
template <std::size_t W>
void shift_register_encode_gf2m(const std::uint64_t* packed, std::span<const std::uint16_t> data, std::uint16_t* out,
                                std::size_t n) {
    std::uint64_t reg[W + 1] = {};  // the spare top word stays 0 and feeds zero words in
    for (const std::uint16_t d : data) {
        const unsigned f = (d ^ reg[0]) & 0xFFFF;
        const std::uint64_t* low = packed + W * (f & 15);
        const std::uint64_t* high = packed + W * (16 + (f >> 4));
        for (std::size_t w = 0; w < W; ++w) reg[w] = ((reg[w] >> 16) | (reg[w + 1] << 48)) ^ low[w] ^ high[w];
    }
    for (std::size_t j = 0; j < n; ++j) out[j] = static_cast<std::uint16_t>(reg[j / 4] >> (16 * (j % 4)));
}

template <std::size_t... W>
void shift_register_with_width(std::size_t words, std::index_sequence<W...>, const std::uint64_t* packed,
                               std::span<const std::uint16_t> data, std::uint16_t* out, std::size_t n) {
    ((words == W + 1 ? shift_register_encode_gf2m<W + 1>(packed, data, out, n) : void()), ...);
}

std::vector<std::uint16_t> Gf2mDivider::encode(std::span<const std::uint16_t> data) const {
    if (!packed_.empty()) {
        std::vector<std::uint16_t> checks(n_);
        shift_register_with_width(words_, std::make_index_sequence<REGISTER_WORDS>(), packed_.data(), data,
                                  checks.data(), n_);
        return checks;
    }
    const std::size_t k = data.size();
    std::vector<std::uint16_t> dividend(k + stride_, 0);
    std::copy(data.begin(), data.end(), dividend.begin());
    switch (digits_) {
        case 1: divide_by_rows<1>(rows_.data(), stride_, dividend.data(), k); break;
        case 2: divide_by_rows<2>(rows_.data(), stride_, dividend.data(), k); break;
        case 3: divide_by_rows<3>(rows_.data(), stride_, dividend.data(), k); break;
        default: divide_by_rows<4>(rows_.data(), stride_, dividend.data(), k); break;
    }
    dividend.erase(dividend.begin(), dividend.begin() + static_cast<std::ptrdiff_t>(k));
    dividend.resize(n_);
    return dividend;
}

// The divider of (field, n, first_root) from the program-wide cache, built there on first
// use while it fits the cache's budget; otherwise built into `local` for this call only.
// Aztec alone has a different n for every data length, so the cache must not grow without
// bound, nor pass its budget by one large divider (up to 8 MiB for GF(65536)).
const Gf2mDivider& gf2m_divider(const GaloisField& field, std::size_t n, unsigned first_root,
                                std::optional<Gf2mDivider>& local) {
    static constexpr std::size_t BUDGET_BYTES = std::size_t{32} << 20;
    // A field is known by its size and x^m reduced by its polynomial, exp[m].
    struct Entry {
        std::uint32_t size;
        std::uint16_t reduced;
        unsigned first_root;
        std::size_t n;
        Gf2mDivider divider;
        const Entry* next;
    };
    static std::array<std::atomic<const Entry*>, 256> chains{};  // by n mod 256
    static std::mutex building;
    static std::size_t cached_bytes = 0;

    const std::uint16_t reduced = field.exp[static_cast<std::size_t>(std::countr_zero(field.size))];
    first_root %= field.size - 1;
    std::atomic<const Entry*>& chain = chains[n % chains.size()];
    auto find = [&](const Entry* e) -> const Gf2mDivider* {
        for (; e != nullptr; e = e->next)
            if (e->n == n && e->size == field.size && e->reduced == reduced && e->first_root == first_root)
                return &e->divider;
        return nullptr;
    };
    if (const Gf2mDivider* found = find(chain.load(std::memory_order_acquire))) return *found;
    {
        const std::lock_guard<std::mutex> lock(building);
        const Entry* head = chain.load(std::memory_order_acquire);
        if (const Gf2mDivider* found = find(head)) return *found;
        if (cached_bytes < BUDGET_BYTES) {
            Gf2mDivider divider(field, n, first_root);
            const std::size_t bytes = divider.table_bytes() + sizeof(Entry);
            if (bytes > BUDGET_BYTES - cached_bytes) return local.emplace(std::move(divider));
            const Entry* entry = new Entry{field.size, reduced, first_root, n, std::move(divider), head};
            cached_bytes += bytes;
            chain.store(entry, std::memory_order_release);
            return entry->divider;
        }
    }
    return local.emplace(field, n, first_root);  // budget spent: built outside the lock
}

}  // namespace

std::vector<std::uint16_t> rs_encode_gf2m(const GaloisField& field, std::span<const std::uint16_t> data,
                                          std::size_t n, unsigned first_root) {
    if (field.size < 2 || field.size > 65536 || !std::has_single_bit(field.size) ||
        field.exp.size() < 2 * std::size_t{field.size} || field.log.size() < field.size)
        internal_failure("Reed-Solomon field tables are not built");
    // No field has room for more check symbols; a larger count could overflow the sizes.
    if (n > 0xFFFF) internal_failure("Reed-Solomon check count out of range");
    if (n == 0) return {};
    std::uint32_t any = 0;
    for (const std::uint16_t d : data) any |= d;
    if (any >= field.size) internal_failure("Reed-Solomon data word outside the field");
    std::optional<Gf2mDivider> local;
    return gf2m_divider(field, n, first_root, local).encode(data);
}

std::vector<std::uint8_t> rs_encode_gf256(const Gf256Tables& tables, std::span<const std::uint8_t> data,
                                          std::size_t n, unsigned first_root) {
    // Logarithms run 0..254, so 255 never is one.
    constexpr std::uint8_t ZERO = 0xFF;
    if (n > 0xFFFF) internal_failure("Reed-Solomon check count out of range");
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

namespace {

std::size_t checked_block_checks(std::size_t n) {
    if (n > Gf256BlockEncoder::MAX_CHECKS) internal_failure("Reed-Solomon block encoder check count out of range");
    return n;
}

}  // namespace

// n is checked before anything is sized by it.
Gf256BlockEncoder::Gf256BlockEncoder(const Gf256Tables& tables, std::size_t n, unsigned first_root)
    : n_(checked_block_checks(n)), words_((n + 7) / 8), rows_(256 * words_, 0) {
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
    // p*p and base*p must fit 32 bits; check words are 16-bit, and so is any useful count.
    if (p < 2 || std::uint64_t{p} * p > 0xFFFFFFFFu || std::uint64_t{base} * p > 0xFFFFFFFFu)
        internal_failure("Reed-Solomon prime modulus out of range");
    if (n > 0xFFFF) internal_failure("Reed-Solomon check count out of range");
    // The narrowest Barrett shift that covers every value below p*p.
    unsigned k = 1;
    while (k < 32 && (std::uint64_t{1} << k) < std::uint64_t{p} * p) ++k;
    if ((std::uint64_t{p} << k) <= (std::uint64_t{1} << 32))
        return encode_prime_field(data, n, base, BarrettModulus<std::uint32_t>(p, k));
    return encode_prime_field(data, n, base, BarrettModulus<std::uint64_t>(p, 32));
}

}  // namespace orvantis
