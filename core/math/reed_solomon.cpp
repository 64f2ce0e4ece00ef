// Reed-Solomon check symbols (systematic encoding by polynomial division, as in
// ISO/IEC 18004 7.5.2, ISO/IEC 16022 and ISO/IEC 15438).
#include "core/math/reed_solomon.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <utility>

namespace orvantis {

namespace {

// Remainder of data(x) * x^c divided by g(x) for c = check_count, highest degree first, one
// field product per step and check: for a few data symbols this costs less than building any table.
template <typename Sym, typename Field>
void divide_by_products(const Field& field, std::span<const Sym> data, const std::uint16_t* g, std::size_t check_count,
                        Sym* r) {
    // Logarithms are below size - 1 <= 65535, so 0xFFFFFFFF never is one.
    constexpr std::uint32_t ZERO = 0xFFFFFFFF;
    std::vector<std::uint32_t> glog(check_count + 1);
    for (std::size_t j = 1; j <= check_count; ++j) glog[j] = g[j] == 0 ? ZERO : field.log[g[j]];
    std::fill(r, r + check_count, Sym{0});
    if (check_count == 0) return;
    for (const Sym d : data) {
        const Sym f = static_cast<Sym>(d ^ r[0]);
        if (f == 0) {
            std::copy(r + 1, r + check_count, r);
            r[check_count - 1] = 0;
            continue;
        }
        const std::uint32_t lf = field.log[f];
        for (std::size_t j = 1; j < check_count; ++j)
            r[j - 1] = glog[j] == ZERO ? r[j] : static_cast<Sym>(r[j] ^ field.exp[lf + glog[j]]);
        r[check_count - 1] = glog[check_count] == ZERO ? Sym{0} : static_cast<Sym>(field.exp[lf + glog[check_count]]);
    }
}

// x mod p without a division (Barrett reduction) for any 32-bit x: the quotient estimate
// x * floor(2^32 / p) >> 32 is at most one short, so one conditional subtraction finishes it.
class BarrettModulus {
public:
    explicit BarrettModulus(std::uint32_t p) : p_(p), m_((std::uint64_t{1} << 32) / p) {}

    std::uint32_t reduce(std::uint32_t x) const {
        const auto q = static_cast<std::uint32_t>((x * m_) >> 32);
        const std::uint32_t r = x - q * p_;
        return r >= p_ ? r - p_ : r;
    }

private:
    std::uint32_t p_;
    std::uint64_t m_;
};

// One step of the prime-field division: the register shifted one word and m * g(x) added,
// without reducing. Out of line on purpose: here the compiler sees m as the 16-bit value it
// is and forms the products with 16-bit multiplies, eight words a vector instruction; inlined,
// it loses that and emulates 32-bit products, which costs more instructions and about a third
// more time for DotCode.
[[gnu::noinline]] void shift_and_add_multiple(std::uint32_t* r, const std::uint16_t* g, std::uint16_t m,
                                              std::size_t check_count) {
    for (std::size_t j = 1; j < check_count; ++j) r[j - 1] = r[j] + std::uint32_t{m} * g[j];
    r[check_count - 1] = std::uint32_t{m} * g[check_count];
}

// Check words over the integers modulo p by the shift-register division. A step adds
// (p - f) * g(x) for the feedback f, which is subtracting f * g(x) modulo p with no word ever
// below zero, so the words may grow unreduced: each step adds at most (p - 1)^2 to a word,
// and `steps` steps after a reduction the feedback sum still fits 32 bits. The words are
// reduced only then, which for PDF417 and DotCode is beyond the longest block: a step costs
// one reduction, for the feedback, and a multiply-add per check word.
template <typename Sym>
void divide_prime_field(std::span<const std::uint16_t> generator, std::uint32_t p, const Sym* data, std::size_t count,
                        std::size_t data_step, Sym* out, std::size_t out_step) {
    // p*p must fit 32 bits, and the check words their type.
    if (p < 2 || std::uint64_t{p} * p > 0xFFFFFFFFu || p - 1 > std::numeric_limits<Sym>::max())
        internal_failure("Reed-Solomon prime modulus out of range");
    if (generator.empty() || generator.size() > 0x10000) internal_failure("Reed-Solomon check count out of range");
    const std::size_t check_count = generator.size() - 1;
    if (check_count == 0) return;
    const BarrettModulus mod(p);
    const std::uint64_t largest_product = std::uint64_t{p - 1} * (p - 1);
    const std::size_t steps = static_cast<std::size_t>((0xFFFFFFFFu - 0xFFFFu - (p - 1)) / largest_product);
    const std::uint16_t* g = generator.data();
    // The register, on the stack up to PDF417's largest check count.
    std::array<std::uint32_t, 512> on_stack;
    std::vector<std::uint32_t> on_heap(check_count > on_stack.size() ? check_count : 0);
    std::uint32_t* r = check_count > on_stack.size() ? on_heap.data() : on_stack.data();
    std::fill(r, r + check_count, std::uint32_t{0});
    for (std::size_t done = 0; done < count;) {
        const std::size_t end = count - done > steps ? done + steps : count;
        for (; done < end; ++done, data += data_step) {
            const std::uint32_t f = mod.reduce(*data + r[0]);
            shift_and_add_multiple(r, g, static_cast<std::uint16_t>(f == 0 ? 0 : p - f), check_count);
        }
        for (std::size_t j = 0; j < check_count; ++j) r[j] = mod.reduce(r[j]);
    }
    for (std::size_t j = 0; j < check_count; ++j) out[j * out_step] = static_cast<Sym>(r[j] == 0 ? 0 : p - r[j]);
}

// The register held in W words, unrolled for each width so that it stays in registers.
template <std::size_t W, typename Sym>
void shift_register_encode(const std::uint64_t* rows, const Sym* data, std::size_t count, std::size_t data_step,
                           Sym* out, std::size_t out_step, std::size_t check_count) {
    std::uint64_t reg[W + 1] = {};  // the spare top word stays 0 and feeds zero bytes in
    for (std::size_t i = 0; i < count; ++i, data += data_step) {
        const unsigned f = static_cast<unsigned>((*data ^ reg[0]) & 0xFF);
        const std::uint64_t* low = rows + W * (f & 15);
        const std::uint64_t* high = rows + W * (16 + (f >> 4));
        for (std::size_t w = 0; w < W; ++w) reg[w] = ((reg[w] >> 8) | (reg[w + 1] << 56)) ^ low[w] ^ high[w];
    }
    for (std::size_t j = 0; j < check_count; ++j)
        out[j * out_step] = static_cast<Sym>((reg[j / 8] >> (8 * (j % 8))) & 0xFF);
}

template <typename Sym, std::size_t... W>
void shift_register_with_width(std::size_t words, std::index_sequence<W...>, const std::uint64_t* rows, const Sym* data,
                               std::size_t count, std::size_t data_step, Sym* out, std::size_t out_step,
                               std::size_t check_count) {
    ((words == W + 1 ? shift_register_encode<W + 1>(rows, data, count, data_step, out, out_step, check_count) : void()),
     ...);
}

template <typename Sym>
void encode_block(const std::uint64_t* rows, std::size_t check_count, const Sym* data, std::size_t count,
                  std::size_t data_step, Sym* out, std::size_t out_step) {
    if (check_count == 0) return;
    shift_register_with_width(RsBlockEncoder::words_for(check_count),
                              std::make_index_sequence<RsBlockEncoder::words_for(RsBlockEncoder::MAX_CHECKS)>(), rows,
                              data, count, data_step, out, out_step, check_count);
}

// Long division in place for the fields above 256 elements and the long blocks: the dividend
// holds the data, then room for the remainder rounded up to whole vectors; each step cancels
// word i against f * g(x) placed under it, XORing one row per digit of f into the next words,
// eight to a vector instruction. f splits into digits of at most 6 bits (two for GF(4096)),
// and the rows of digit d hold (v << d * digit_bits) * g(x) for its values v. The rows are
// built for the call: 2 * stride bytes each, at most 64 a digit (86 KiB for GF(4096) with
// 330 checks; fields above GF(4096), which no symbology uses, take 4-bit digits and at most
// 8 MiB); the single bits' rows come each from the one before times alpha, the others by
// linearity.
class LongDivision {
public:
    LongDivision(GaloisFieldRef field, const std::uint16_t* g, std::size_t check_count);
    std::vector<std::uint16_t> encode(std::span<const std::uint16_t> data) const;

private:
    std::uint16_t* row(unsigned digit, std::size_t value) const {
        return rows_.get() + ((std::size_t{digit} << digit_bits_) + value) * stride_;
    }

    std::size_t check_count_;
    std::size_t stride_;  // the check count rounded up to whole vectors; the rows' padding is 0
    unsigned digits_;
    unsigned digit_bits_;
    std::unique_ptr<std::uint16_t[]> rows_;
};

LongDivision::LongDivision(GaloisFieldRef field, const std::uint16_t* g, std::size_t check_count)
    : check_count_(check_count), stride_((check_count + 7) / 8 * 8) {
    const unsigned m = static_cast<unsigned>(std::countr_zero(field.size));
    digits_ = m <= 12 ? (m + 5) / 6 : (m + 3) / 4;
    digit_bits_ = (m + digits_ - 1) / digits_;
    rows_ = std::make_unique_for_overwrite<std::uint16_t[]>((std::size_t{digits_} << digit_bits_) * stride_);

    std::uint16_t* previous = row(0, 1);
    for (std::size_t j = 0; j < stride_; ++j) previous[j] = j < check_count ? g[j + 1] : 0;
    const unsigned below_top = (field.size - 1) >> 1;
    const unsigned reduction = field.exp[m];
    for (unsigned bit = 1; bit < m; ++bit) {
        std::uint16_t* next = row(bit / digit_bits_, std::size_t{1} << (bit % digit_bits_));
        for (std::size_t j = 0; j < stride_; ++j) {
            const unsigned x = previous[j];
            next[j] = static_cast<std::uint16_t>(((x & below_top) << 1) ^ ((0u - (x >> (m - 1))) & reduction));
        }
        previous = next;
    }
    for (unsigned d = 0; d < digits_; ++d) {
        std::fill(row(d, 0), row(d, 0) + stride_, std::uint16_t{0});
        const unsigned bits = std::min(digit_bits_, m - d * digit_bits_);
        for (std::size_t top = 2; top < (std::size_t{1} << bits); top *= 2) {
            const std::uint16_t* single = row(d, top);
            for (std::size_t v = 1; v < top; ++v) {
                const std::uint16_t* low = row(d, v);
                std::uint16_t* out = row(d, top + v);
                for (std::size_t j = 0; j < stride_; ++j) out[j] = single[j] ^ low[j];
            }
        }
    }
}

template <unsigned Digits>
void divide_by_rows(const std::uint16_t* rows, std::size_t stride, unsigned digit_bits, std::uint16_t* dividend,
                    std::size_t count) {
    const unsigned digit_mask = (1u << digit_bits) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned f = dividend[i];
        const std::uint16_t* row[Digits];
        for (unsigned d = 0; d < Digits; ++d)
            row[d] = rows + ((std::size_t{d} << digit_bits) + ((f >> (digit_bits * d)) & digit_mask)) * stride;
        std::uint16_t* next = dividend + i + 1;
        for (std::size_t j = 0; j < stride; ++j) {
            std::uint16_t x = next[j];
            for (unsigned d = 0; d < Digits; ++d) x ^= row[d][j];
            next[j] = x;
        }
    }
}

std::vector<std::uint16_t> LongDivision::encode(std::span<const std::uint16_t> data) const {
    const std::size_t k = data.size();
    std::vector<std::uint16_t> dividend(k + stride_, 0);
    std::copy(data.begin(), data.end(), dividend.begin());
    switch (digits_) {
    case 1: divide_by_rows<1>(rows_.get(), stride_, digit_bits_, dividend.data(), k); break;
    case 2: divide_by_rows<2>(rows_.get(), stride_, digit_bits_, dividend.data(), k); break;
    case 3: divide_by_rows<3>(rows_.get(), stride_, digit_bits_, dividend.data(), k); break;
    default: divide_by_rows<4>(rows_.get(), stride_, digit_bits_, dividend.data(), k); break;
    }
    dividend.erase(dividend.begin(), dividend.begin() + static_cast<std::ptrdiff_t>(k));
    dividend.resize(check_count_);
    return dividend;
}

}  // namespace

void RsBlockEncoder::encode(const std::uint8_t* data, std::size_t count, std::size_t data_step, std::uint8_t* out,
                            std::size_t out_step) const {
    encode_block(rows_, check_count_, data, count, data_step, out, out_step);
}

void RsBlockEncoder::encode(const std::uint16_t* data, std::size_t count, std::size_t data_step, std::uint16_t* out,
                            std::size_t out_step) const {
    encode_block(rows_, check_count_, data, count, data_step, out, out_step);
}

std::vector<std::uint16_t> rs_encode_gf2m(GaloisFieldRef field, std::span<const std::uint16_t> data,
                                          std::size_t check_count, unsigned first_root) {
    if (field.size < 2 || field.size > 65536 || !std::has_single_bit(field.size) ||
        field.exp.size() < 2 * std::size_t{field.size} || field.log.size() < field.size)
        internal_failure("Reed-Solomon field tables are not built");
    // No field has room for more check symbols; a larger count could overflow the sizes.
    if (check_count > 0xFFFF) internal_failure("Reed-Solomon check count out of range");
    if (check_count == 0) return {};
    std::uint32_t any = 0;
    for (const std::uint16_t d : data) any |= d;
    if (any >= field.size) internal_failure("Reed-Solomon data word outside the field");

    if (field.size <= 256 && check_count <= RsBlockEncoder::MAX_CHECKS) {
        std::vector<std::uint16_t> checks(check_count);
        std::array<std::uint64_t, RsBlockEncoder::table_size(RsBlockEncoder::MAX_CHECKS)> rows;
        build_rs_block_rows(field, check_count, first_root, rows.data());
        RsBlockEncoder(check_count, rows.data()).encode(data.data(), data.size(), 1, checks.data(), 1);
        return checks;
    }
    std::vector<std::uint16_t> g(check_count + 1);
    rs_generator(field, check_count, first_root, g.data());
    // A handful of data words costs less in products than the rows would.
    if (data.size() < 8) {
        std::vector<std::uint16_t> checks(check_count);
        divide_by_products(field, data, g.data(), check_count, checks.data());
        return checks;
    }
    return LongDivision(field, g.data(), check_count).encode(data);
}

void rs_encode_prime_field(std::span<const std::uint16_t> generator, std::uint32_t p, const std::uint8_t* data,
                           std::size_t count, std::size_t data_step, std::uint8_t* out, std::size_t out_step) {
    divide_prime_field(generator, p, data, count, data_step, out, out_step);
}

void rs_encode_prime_field(std::span<const std::uint16_t> generator, std::uint32_t p, const std::uint16_t* data,
                           std::size_t count, std::size_t data_step, std::uint16_t* out, std::size_t out_step) {
    divide_prime_field(generator, p, data, count, data_step, out, out_step);
}

}  // namespace orvantis
