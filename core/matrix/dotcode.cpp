// DotCode: payload -> codewords of code sets A, B, C and binary mode -> grid size and padding
// -> masked data with GF(113) Reed-Solomon blocks -> 9-dot patterns on the checkerboard of
// dot positions -> the best-scoring of up to eight masks.
#include "core/matrix/dotcode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/families.h"
#include "core/math/reed_solomon.h"
#include "core/text.h"

namespace orvantis {

namespace {

constexpr std::uint8_t HT = 9;
constexpr std::uint8_t LF = 10;
constexpr std::uint8_t CR = 13;
constexpr std::uint8_t EOT = 4;
constexpr std::uint8_t FS = 28;
constexpr std::uint8_t GS = 29;
constexpr std::uint8_t RS = 30;

// Codeword values by the state that writes them (AIM ISS DotCode, code sets A, B, C and binary).
constexpr unsigned A_SHIFT_B_BASE = 95;  // + n: shift to set B for n = 1..6 characters
constexpr unsigned A_LATCH_B = 102;
constexpr unsigned B_CR_LF = 96;
constexpr unsigned B_SHIFT_A = 101;
constexpr unsigned B_LATCH_A = 102;
constexpr unsigned C_COMPACT_17_10 = 100;
constexpr unsigned C_LATCH_A = 101;
constexpr unsigned C_SHIFT_B_BASE = 101;  // + n: shift to set B for n = 1..4 characters
constexpr unsigned C_LATCH_B = 106;
constexpr unsigned C_START_DIGITS = 107;
constexpr unsigned SHIFT_C_BASE = 101;           // + k: shift to set C for k digit pairs (sets A, B and binary)
constexpr unsigned LATCH_C = 106;                // sets A and B; also opens an envelope header
constexpr unsigned ENVELOPE_OTHER_FORMAT = 100;  // after LATCH_C, then the two format digits in set B
constexpr unsigned UPPER_SHIFT_A = 110;
constexpr unsigned UPPER_SHIFT_B = 111;
constexpr unsigned LATCH_BINARY = 112;
constexpr unsigned BINARY_LATCH_A = 109;
constexpr unsigned BINARY_LATCH_B = 110;
constexpr unsigned BINARY_LATCH_C = 111;
constexpr std::uint8_t CW_PAD = 106;
constexpr std::uint8_t CW_PAD_AFTER_BINARY = 109;

constexpr unsigned GF = 113;
constexpr unsigned BINARY_GROUP_BASE = 259;
constexpr unsigned BINARY_GROUP_BYTES = 5;
constexpr unsigned BINARY_DIGIT_BASE = 103;

bool is_set_b_control(std::uint8_t b) { return b == HT || b == FS || b == GS || b == RS; }

// Set-B value of HT, FS, GS and RS.
std::uint8_t set_b_control_value(std::uint8_t b) {
    switch (b) {
    case HT: return 97;
    case FS: return 98;
    case GS: return 99;
    default: return 100;
    }
}

std::uint8_t set_a_value(std::uint8_t b) { return static_cast<std::uint8_t>(b >= 32 ? b - 32 : b + 64); }

// The per-position facts every encodation rule asks about, computed once from the end of the
// payload backwards so that long runs of digits or text cost linear time.
class PayloadScan {
public:
    // `limit`: the shift runs end there (the encodable part of an envelope).
    PayloadScan(std::string_view payload, std::size_t limit)
        : bytes_(reinterpret_cast<const std::uint8_t*>(payload.data())),
          size_(payload.size()),
          pairs_(size_ + 2, 0),
          set_a_run_(size_ + 1, 0),
          shift_bytes_(limit + 2, 0),
          shift_characters_(limit + 2, 0) {
        for (std::size_t p = size_; p-- > 0;)
            if (p + 1 < size_ && is_ascii_digit(bytes_[p]) && is_ascii_digit(bytes_[p + 1]))
                pairs_[p] = 1 + pairs_[p + 2];
        for (std::size_t p = size_; p-- > 0;)
            if (bytes_[p] <= 95 && !(is_ascii_digit(bytes_[p]) && digit_run_starts(p)))
                set_a_run_[p] = 1 + set_a_run_[p + 1];
        for (std::size_t p = limit; p-- > 0;) {
            const std::uint8_t b = bytes_[p];
            if (is_ascii_digit(b) && digit_run_starts(p)) continue;
            if (b == CR && p + 1 < limit && bytes_[p + 1] == LF) {
                shift_bytes_[p] = 2 + shift_bytes_[p + 2];
                shift_characters_[p] = 1 + shift_characters_[p + 2];
            } else if (is_set_b_control(b) || (b >= 32 && b < 128)) {
                shift_bytes_[p] = 1 + shift_bytes_[p + 1];
                shift_characters_[p] = 1 + shift_characters_[p + 1];
            }
        }
    }

    // c(p): consecutive digit pairs starting at p.
    std::size_t digit_pairs(std::size_t p) const { return pairs_[p]; }
    // The digit-run test: at least two pairs from p, and fewer from p + 1.
    bool digit_run_starts(std::size_t p) const { return pairs_[p] >= 2 && pairs_[p + 1] < pairs_[p]; }
    std::size_t set_a_run(std::size_t p) const { return set_a_run_[p]; }
    DotCodeShiftRun shift_run(std::size_t p) const { return {shift_bytes_[p], shift_characters_[p]}; }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::vector<std::size_t> pairs_;
    std::vector<std::size_t> set_a_run_;
    std::vector<std::size_t> shift_bytes_;
    std::vector<std::size_t> shift_characters_;
};

enum class Mode { A, B, C, Binary };

class Encodation {
public:
    explicit Encodation(std::string_view payload)
        : payload_(payload), bytes_(reinterpret_cast<const std::uint8_t*>(payload.data())), size_(payload.size()) {
        out_.values.reserve(2 * size_ + 8);
    }

    DotCodeCodewords run() {
        start();
        // Shift runs stop where an envelope's implied trailer begins: a run that took in its RS
        // would encode that RS and the reader would add it once more.
        const PayloadScan scan(payload_, end_);
        scan_ = &scan;
        std::size_t stalled = 0;
        while (p_ < end_) {
            const std::size_t before = p_;
            switch (mode_) {
            case Mode::C: step_set_c(); break;
            case Mode::A: step_set_a(); break;
            case Mode::B: step_set_b(); break;
            case Mode::Binary: step_binary(); break;
            }
            // Every step advances or changes the state; a state change is followed by an advance.
            stalled = p_ == before ? stalled + 1 : 0;
            if (stalled > 4) internal_failure("DotCode encodation made no progress");
        }
        if (mode_ == Mode::Binary) flush_group();
        out_.ends_in_binary = mode_ == Mode::Binary;
        return std::move(out_);
    }

private:
    void put(unsigned value) {
        if (value >= GF) internal_failure("DotCode codeword out of range");
        out_.values.push_back(static_cast<std::uint8_t>(value));
    }

    // Start rules: two leading digits, a leading set-B control, or a message envelope header.
    void start() {
        const std::uint8_t* s = bytes_;
        if (size_ >= 2 && is_ascii_digit(s[0]) && is_ascii_digit(s[1])) {
            put(C_START_DIGITS);
            return;
        }
        if (is_set_b_control(s[0])) {
            put(C_LATCH_A);
            put(s[0] + 64u);
            mode_ = Mode::A;
            p_ = 1;
            return;
        }
        // ISO/IEC 15434 envelope "[)>" RS nn ... EOT: the header and trailer are implied.
        if (size_ >= 6 && s[0] == '[' && s[1] == ')' && s[2] == '>' && s[3] == RS && s[size_ - 1] == EOT &&
            is_ascii_digit(s[4]) && is_ascii_digit(s[5])) {
            const unsigned format = (s[4] - '0') * 10u + (s[5] - '0');
            const unsigned header = format == 5 ? 97 : format == 6 ? 98 : format == 12 ? 99 : 0;
            if (header != 0) {
                if (size_ > 6 && s[6] == GS && s[size_ - 2] == RS) {
                    put(LATCH_C);
                    put(header);
                    mode_ = Mode::B;
                    p_ = 7;
                    end_ = size_ - 2;
                }
                return;
            }
            put(LATCH_C);
            put(ENVELOPE_OTHER_FORMAT);
            put(s[4] - 32u);
            put(s[5] - 32u);
            mode_ = Mode::B;
            p_ = 6;
            end_ = size_ - 1;
        }
    }

    bool next_is(std::size_t offset, bool (*test)(char)) const {
        return p_ + offset < size_ && test(bytes_[p_ + offset]);
    }

    unsigned pair_value(std::size_t q) const { return (bytes_[q] - '0') * 10u + (bytes_[q + 1] - '0'); }

    void put_pairs(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, p_ += 2) put(pair_value(p_));
    }

    void put_upper_shift(std::uint8_t b) {
        if (b < 160) {
            put(UPPER_SHIFT_A);
            put(b - 64u);  // set-A value of b - 128
        } else {
            put(UPPER_SHIFT_B);
            put(b - 160u);  // set-B value of b - 128
        }
        ++p_;
    }

    // The set-B values of a shift run of `bytes` bytes at p, advancing over them.
    void put_set_b_run(std::size_t bytes) {
        const std::size_t stop = p_ + bytes;
        while (p_ < stop) {
            const std::uint8_t b = bytes_[p_];
            if (b == CR) {
                put(B_CR_LF);
                p_ += 2;
            } else {
                put(is_set_b_control(b) ? set_b_control_value(b) : b - 32u);
                ++p_;
            }
        }
    }

    // Sets A and B: a digit run of k pairs is shifted into set C, or latches it from 5 pairs on.
    bool try_digit_run() {
        if (!is_ascii_digit(bytes_[p_]) || !scan_->digit_run_starts(p_)) return false;
        const std::size_t k = scan_->digit_pairs(p_);
        if (k >= 5) {
            put(LATCH_C);
            mode_ = Mode::C;
        } else {
            put(SHIFT_C_BASE + static_cast<unsigned>(k));
            put_pairs(k);
        }
        return true;
    }

    void step_set_c() {
        const std::uint8_t u = bytes_[p_];
        if (p_ + 9 < size_ && u == '1' && bytes_[p_ + 1] == '7' && bytes_[p_ + 8] == '1' && bytes_[p_ + 9] == '0' &&
            std::all_of(bytes_ + p_ + 2, bytes_ + p_ + 8, is_ascii_digit)) {
            put(C_COMPACT_17_10);
            p_ += 2;
            put_pairs(3);
            p_ += 2;
        } else if (is_ascii_digit(u) && next_is(1, is_ascii_digit)) {
            put_pairs(1);
        } else if (u >= 128) {
            if (next_is(1, is_ascii_digit)) {
                put_upper_shift(u);
            } else {
                put(LATCH_BINARY);
                mode_ = Mode::Binary;
            }
        } else {
            const std::size_t j = scan_->set_a_run(p_);
            const DotCodeShiftRun run = scan_->shift_run(p_);
            if (run.bytes < j) {
                put(C_LATCH_A);
                mode_ = Mode::A;
            } else if (run.characters >= 1 && run.characters <= 4) {
                put(C_SHIFT_B_BASE + static_cast<unsigned>(run.characters));
                put_set_b_run(run.bytes);
            } else {
                put(C_LATCH_B);
                mode_ = Mode::B;
            }
        }
    }

    void step_set_a() {
        const std::uint8_t u = bytes_[p_];
        if (try_digit_run()) return;
        if (u < 96) {
            put(set_a_value(u));
            ++p_;
        } else if (u >= 128) {
            if (p_ + 1 == size_ || bytes_[p_ + 1] >= 96) {
                put(LATCH_BINARY);
                mode_ = Mode::Binary;
            } else {
                put_upper_shift(u);
            }
        } else {
            const DotCodeShiftRun run = scan_->shift_run(p_);
            if (run.characters >= 1 && run.characters <= 6) {
                put(A_SHIFT_B_BASE + static_cast<unsigned>(run.characters));
                put_set_b_run(run.bytes);
            } else {
                put(A_LATCH_B);
                mode_ = Mode::B;
            }
        }
    }

    void step_set_b() {
        const std::uint8_t u = bytes_[p_];
        if (try_digit_run()) return;
        if (is_set_b_control(u)) {
            put(set_b_control_value(u));
            ++p_;
        } else if (u == CR && p_ + 1 < size_ && bytes_[p_ + 1] == LF) {
            put(B_CR_LF);
            p_ += 2;
        } else if (u >= 128) {
            const bool next_fits_set_b =
                p_ + 1 < size_ && ((bytes_[p_ + 1] >= 32 && bytes_[p_ + 1] < 128) || is_set_b_control(bytes_[p_ + 1]) ||
                                   (bytes_[p_ + 1] == CR && p_ + 2 < size_ && bytes_[p_ + 2] == LF));
            if (next_fits_set_b) {
                put_upper_shift(u);
            } else {
                put(LATCH_BINARY);
                mode_ = Mode::Binary;
            }
        } else if (u < 32) {
            if (scan_->set_a_run(p_) == 1 || p_ + 1 == size_) {
                put(B_SHIFT_A);
                put(u + 64u);
                ++p_;
            } else {
                put(B_LATCH_A);
                mode_ = Mode::A;
            }
        } else {
            put(u - 32u);
            ++p_;
        }
    }

    void step_binary() {
        const std::uint8_t u = bytes_[p_];
        if (is_ascii_digit(u) && scan_->digit_run_starts(p_)) {
            flush_group();
            const std::size_t k = scan_->digit_pairs(p_);
            if (k >= 8) {
                put(BINARY_LATCH_C);
                mode_ = Mode::C;
            } else {
                put(SHIFT_C_BASE + static_cast<unsigned>(k));
                put_pairs(k);
            }
            return;
        }
        const std::size_t look_end = std::min(size_, p_ + 4);
        if (std::any_of(bytes_ + p_, bytes_ + look_end, [](std::uint8_t b) { return b >= 128; })) {
            group_ = group_ * BINARY_GROUP_BASE + u;
            ++group_size_;
            ++p_;
            if (group_size_ == BINARY_GROUP_BYTES) flush_group();
            return;
        }
        flush_group();
        if (scan_->shift_run(p_).bytes < scan_->set_a_run(p_)) {
            put(BINARY_LATCH_A);
            mode_ = Mode::A;
        } else {
            put(BINARY_LATCH_B);
            mode_ = Mode::B;
        }
    }

    // A group of m bytes is written as m + 1 base-103 digits, most significant first.
    void flush_group() {
        if (group_size_ == 0) return;
        std::array<unsigned, BINARY_GROUP_BYTES + 1> digits{};
        const unsigned count = group_size_ + 1;
        for (unsigned i = count; i-- > 0;) {
            digits[i] = static_cast<unsigned>(group_ % BINARY_DIGIT_BASE);
            group_ /= BINARY_DIGIT_BASE;
        }
        for (unsigned i = 0; i < count; ++i) put(digits[i]);
        group_ = 0;
        group_size_ = 0;
    }

    std::string_view payload_;
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t p_ = 0;
    std::size_t end_ = size_;
    Mode mode_ = Mode::C;
    const PayloadScan* scan_ = nullptr;
    std::uint64_t group_ = 0;
    unsigned group_size_ = 0;
    DotCodeCodewords out_;
};

// The six reserved corner positions (x, y) of the grid's parity, in the order the last six
// bits of the stream fill them.
std::array<std::array<std::size_t, 2>, 6> reserved_positions(std::size_t w, std::size_t h) {
    if (h % 2 == 1) return {{{w - 2, 0}, {w - 2, h - 1}, {w - 1, 1}, {w - 1, h - 2}, {0, 0}, {0, h - 1}}};
    return {{{w - 1, h - 2}, {0, h - 2}, {w - 2, h - 1}, {1, h - 1}, {w - 1, 0}, {0, 0}}};
}

void check_grid(std::size_t w, std::size_t h, std::size_t cells) {
    if (w < 5 || h < 5 || (w + h) % 2 == 0 || cells != w * h) internal_failure("DotCode grid of the wrong shape");
}

// The generators of every check count a block can have: a block holds at most 112 values.
constexpr PrimeFieldGeneratorsUpTo<112> GF113_GENERATORS(GF, 3);

using Score = std::int64_t;
constexpr Score SCORE_MAX = std::numeric_limits<Score>::max();
constexpr Score SCORE_MIN = std::numeric_limits<Score>::min();

Score add_saturating(Score a, Score b) {
    Score r;
    return __builtin_add_overflow(a, b, &r) ? (b > 0 ? SCORE_MAX : SCORE_MIN) : r;
}
Score sub_saturating(Score a, Score b) {
    Score r;
    return __builtin_sub_overflow(a, b, &r) ? (b < 0 ? SCORE_MAX : SCORE_MIN) : r;
}
Score mul_saturating(Score a, Score b) {
    Score r;
    return __builtin_mul_overflow(a, b, &r) ? ((a < 0) != (b < 0) ? SCORE_MIN : SCORE_MAX) : r;
}
Score pow_saturating(Score base, std::size_t n) {
    Score r = 1;
    for (std::size_t i = 0; i < n && r != SCORE_MAX; ++i) r = mul_saturating(r, base);
    return r;
}

constexpr Score NO_EDGE_DOT = -99999;

}  // namespace

DotCodeShiftRun count_dotcode_shift_run(std::string_view payload, std::size_t start) {
    if (start >= payload.size()) return {};
    return PayloadScan(payload, payload.size()).shift_run(start);
}

DotCodeCodewords encode_dotcode_codewords(std::string_view payload) {
    if (payload.empty()) return {};
    return Encodation(payload).run();
}

namespace {

// The area rule the grid size starts from: the dots a symbol of `data_codewords` data
// codewords asks for, and the width and height of that area at 3:2 before they are
// rounded to a grid. The size choice and the refusal of an over-long payload both take
// it from here, so the side a refusal names follows the rule the sizes follow. Worked in
// double because the refusal's count comes from a length alone, and 27 times it can
// pass 64 bits; below 2^53 dots, far past any count the size choice sees, the double is
// the exact integer.
struct DotCodeAreaRule {
    double target;
    float width_root, height_root;
};

DotCodeAreaRule dotcode_area_rule(std::uint64_t data_codewords) {
    const double target = (static_cast<double>(data_codewords) + static_cast<double>(data_codewords / 2)) * 18 + 58;
    return {target, static_cast<float>(std::sqrt(1.5 * target)), static_cast<float>(std::sqrt(0.666 * target))};
}

}  // namespace

DotCodeGridSize choose_dotcode_size(std::size_t data_codewords) {
    const DotCodeAreaRule area = dotcode_area_rule(data_codewords);
    const float width_root = area.width_root;
    const float height_root = area.height_root;
    std::size_t w = static_cast<std::size_t>(width_root);
    std::size_t h = static_cast<std::size_t>(height_root);
    const auto fits = [&](std::size_t cw, std::size_t ch) { return static_cast<double>(cw * ch) >= area.target; };
    if ((w + h) % 2 == 1) {
        if (!fits(w, h)) {
            ++w;
            ++h;
        }
    } else if (static_cast<float>(h) * width_root > static_cast<float>(w) * height_root) {
        if (fits(w + 1, h)) {
            w += 1;
        } else if (fits(w, h + 1)) {
            h += 1;
        } else {
            w += 2;
            h += 1;
        }
    } else {
        if (fits(w, h + 1)) {
            h += 1;
        } else if (fits(w + 1, h)) {
            w += 1;
        } else {
            w += 1;
            h += 2;
        }
    }
    return {w, h};
}

std::size_t pad_dotcode_codewords(std::vector<std::uint8_t>& data, bool ends_in_binary, DotCodeGridSize size) {
    const std::size_t dots = size.width * size.height / 2;
    const std::size_t used = 9 * data.size() + 9 * (data.size() / 2) + 29;
    if (used > dots) internal_failure("DotCode grid smaller than its data");
    std::size_t spare = dots - used;
    bool first = true;
    while (spare >= 9) {
        // A pad that makes nd even also adds a check codeword: 18 dots instead of 9.
        const std::size_t cost = data.size() % 2 == 0 ? 9 : 18;
        if (spare < cost) break;
        data.push_back(first && ends_in_binary ? CW_PAD_AFTER_BINARY : CW_PAD);
        first = false;
        spare -= cost;
    }
    return data.size() / 2 + 3;
}

void apply_dotcode_mask_and_rs(unsigned mask, std::span<const std::uint8_t> data, std::size_t check_count,
                               std::vector<std::uint8_t>& out) {
    if (mask > 3) internal_failure("DotCode data mask out of range");
    const std::size_t nd = data.size();
    const std::size_t data_length = nd + 1;
    const std::size_t total = data_length + check_count;
    const unsigned weight = DOTCODE_MASK_WEIGHTS[mask];
    out.resize(total);
    out[0] = static_cast<std::uint8_t>(mask);
    for (std::size_t i = 0; i < nd; ++i) {
        if (data[i] >= GF) internal_failure("DotCode codeword out of range");
        out[1 + i] = static_cast<std::uint8_t>((data[i] + i % GF * weight) % GF);
    }

    // Block s owns positions s, s + b, s + 2b, ...: its data first, then its check words.
    const std::size_t blocks = (nd + check_count + 112) / 112;
    for (std::size_t s = 0; s < blocks; ++s) {
        const std::size_t block_data = s < data_length ? (data_length - s + blocks - 1) / blocks : 0;
        const std::size_t block_total = (total - s + blocks - 1) / blocks;
        if (block_total == block_data) continue;
        std::uint8_t* block = out.data() + s;
        rs_encode_prime_field(GF113_GENERATORS[block_total - block_data], GF, block, block_data, blocks,
                              block + block_data * blocks, blocks);
    }
}

void build_dotcode_bitstream(std::span<const std::uint8_t> values, std::size_t dot_count,
                             std::vector<std::uint8_t>& bits) {
    if (values.empty() || 2 + 9 * (values.size() - 1) > dot_count)
        internal_failure("DotCode bit stream longer than the grid");
    bits.resize(dot_count);
    std::size_t n = 0;
    bits[n++] = (values[0] >> 1) & 1u;
    bits[n++] = values[0] & 1u;
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] >= GF) internal_failure("DotCode codeword out of range");
        const unsigned pattern = DOTCODE_PATTERNS[values[i]];
        for (int b = 8; b >= 0; --b) bits[n++] = (pattern >> b) & 1u;
    }
    std::fill(bits.begin() + static_cast<std::ptrdiff_t>(n), bits.end(), std::uint8_t{1});
}

void place_dotcode_bits(std::span<const std::uint8_t> bits, std::size_t width, std::size_t height,
                        std::vector<std::uint8_t>& dots) {
    const std::size_t w = width;
    const std::size_t h = height;
    check_grid(w, h, w * h);
    if (bits.size() != w * h / 2) internal_failure("DotCode bit stream of the wrong length");
    constexpr std::uint8_t RESERVED = 2;
    dots.assign(w * h, 0);
    const auto reserved = reserved_positions(w, h);
    for (const auto& [x, y] : reserved) dots[y * w + x] = RESERVED;

    std::size_t n = 0;
    const auto fill = [&](std::size_t x, std::size_t y) {
        std::uint8_t& cell = dots[y * w + x];
        if (cell != RESERVED) cell = bits[n++];
    };
    if (h % 2 == 1) {
        for (std::size_t y = h; y-- > 0;)
            for (std::size_t x = y % 2; x < w; x += 2) fill(x, y);
    } else {
        for (std::size_t x = 0; x < w; ++x)
            for (std::size_t y = x % 2; y < h; y += 2) fill(x, y);
    }
    for (const auto& [x, y] : reserved) dots[y * w + x] = bits[n++];
}

void set_dotcode_corner_dots(std::size_t width, std::size_t height, std::span<std::uint8_t> dots) {
    check_grid(width, height, dots.size());
    for (const auto& [x, y] : reserved_positions(width, height)) dots[y * width + x] = 1;
}

std::int64_t score_dotcode_mask(std::span<const std::uint8_t> dots, std::size_t height, std::size_t width) {
    const std::size_t w = width;
    const std::size_t h = height;
    check_grid(w, h, dots.size());
    const auto at = [&](std::size_t x, std::size_t y) { return dots[y * w + x] != 0; };

    // Edges: dots along each edge's own dot positions, plus the span between the outer ones.
    // A line along `length` cells starting at parity `first`, read through `cell(i)`.
    const auto edge = [&](std::size_t length, std::size_t first, auto cell, std::size_t across) -> Score {
        Score count = 0;
        std::size_t lo = 0;
        std::size_t hi = 0;
        for (std::size_t i = first; i < length; i += 2) {
            if (!cell(i)) continue;
            if (count == 0) lo = i;
            hi = i;
            ++count;
        }
        if (count == 0) return NO_EDGE_DOT;
        return (count + static_cast<Score>(hi - lo)) * static_cast<Score>(across);
    };
    // clang-format off
    const Score top = edge(w, 0, [&](std::size_t x) { return at(x, 0); }, h);
    const Score bottom = edge(w, (h - 1) % 2, [&](std::size_t x) { return at(x, h - 1); }, h);
    const Score left = edge(h, 0, [&](std::size_t y) { return at(0, y); }, w);
    const Score right = edge(h, (w - 1) % 2, [&](std::size_t y) { return at(w - 1, y); }, w);
    // clang-format on
    if (top == NO_EDGE_DOT || bottom == NO_EDGE_DOT || left == NO_EDGE_DOT || right == NO_EDGE_DOT) return NO_EDGE_DOT;
    const Score edge_value = std::min({top, bottom, left, right});

    // Penalty: every maximal run of n empty inner rows adds W^n, of n empty inner columns H^n.
    Score penalty = 0;
    std::size_t run = 0;
    for (std::size_t y = 1; y + 1 < h; ++y) {
        const std::uint8_t* row = dots.data() + y * w;
        if (std::all_of(row, row + w, [](std::uint8_t d) { return d == 0; })) {
            ++run;
            continue;
        }
        if (run > 0) penalty = add_saturating(penalty, pow_saturating(static_cast<Score>(w), run));
        run = 0;
    }
    if (run > 0) penalty = add_saturating(penalty, pow_saturating(static_cast<Score>(w), run));
    run = 0;
    for (std::size_t x = 1; x + 1 < w; ++x) {
        bool empty = true;
        for (std::size_t y = x % 2; y < h && empty; y += 2) empty = !at(x, y);
        if (empty) {
            ++run;
            continue;
        }
        if (run > 0) penalty = add_saturating(penalty, pow_saturating(static_cast<Score>(h), run));
        run = 0;
    }
    if (run > 0) penalty = add_saturating(penalty, pow_saturating(static_cast<Score>(h), run));

    // Lonely positions: no diagonal neighbour, and either empty or a dot with no dot two steps
    // away. Cells two or more steps from every edge take the unchecked path.
    const auto lonely_at = [&](std::size_t x, std::size_t y) {
        const bool up = y > 0;
        const bool down = y + 1 < h;
        const bool lft = x > 0;
        const bool rgt = x + 1 < w;
        if ((up && lft && at(x - 1, y - 1)) || (up && rgt && at(x + 1, y - 1)) || (down && lft && at(x - 1, y + 1)) ||
            (down && rgt && at(x + 1, y + 1)))
            return false;
        return !at(x, y) || !((x >= 2 && at(x - 2, y)) || (x + 2 < w && at(x + 2, y)) || (y >= 2 && at(x, y - 2)) ||
                              (y + 2 < h && at(x, y + 2)));
    };
    Score lonely = 0;
    for (std::size_t y = 0; y < h; ++y) {
        const bool inner_row = y >= 2 && y + 2 < h;
        std::size_t x = y % 2;
        for (; x < w && (!inner_row || x < 2); x += 2) lonely += lonely_at(x, y);
        if (inner_row) {
            const std::uint8_t* r = dots.data() + y * w;
            const std::uint8_t* u = r - w;
            const std::uint8_t* d = r + w;
            const std::uint8_t* u2 = u - w;
            const std::uint8_t* d2 = d + w;
            for (; x + 2 < w; x += 2) {
                if (u[x - 1] | u[x + 1] | d[x - 1] | d[x + 1]) continue;
                lonely += !r[x] || !(r[x - 2] | r[x + 2] | u2[x] | d2[x]);
            }
            for (; x < w; x += 2) lonely += lonely_at(x, y);
        }
    }
    return sub_saturating(sub_saturating(edge_value, penalty), mul_saturating(lonely, lonely));
}

namespace {

// The most data codewords a symbol holds: 985 fill a 199 x 134 grid, 986 need 201 columns.
constexpr std::size_t MAX_DATA_CODEWORDS = 985;

// No codeword stands for more than 2.5 payload bytes (set C packs "17", six digits and
// "10" into four) but an envelope header's two, which stand for seven bytes besides the
// two trailing bytes left unencoded: L bytes take at least (2L - 8) / 5 codewords.
// Worked in 64 bits, which a 32-bit host's payload length cannot wrap.
std::uint64_t fewest_data_codewords(std::uint64_t bytes) { return bytes <= 4 ? 0 : (2 * (bytes - 4) + 4) / 5; }

// Refuses a payload far beyond any symbol from its length, before the encodation builds
// its tables of 32 bytes a payload byte: one whose fewest codewords are more than 64
// times what the largest symbol holds. Nearer to the capacity the whole payload is
// encoded and the refusal gives the grid side it needs; here the side given is the width
// the area rule asks for the fewest codewords, rounded down, which no grid for that many
// codewords or more falls below.
std::optional<EncodeError> refuse_dotcode_length(std::size_t bytes) {
    const std::uint64_t fewest = fewest_data_codewords(bytes);
    if (fewest <= 64 * MAX_DATA_CODEWORDS) return std::nullopt;
    const auto side = static_cast<std::size_t>(dotcode_area_rule(fewest).width_root);
    return EncodeError::data_too_large("DotCode", DOTCODE_MAX_SIDE, side);
}

}  // namespace

Result<Symbol> encode_dotcode(std::string_view payload, const EncodeOptions& options) {
    if (payload.empty()) return EncodeError::empty_input();
    if (auto refused = refuse_dotcode_length(payload.size())) return std::move(*refused);
    DotCodeCodewords codewords = encode_dotcode_codewords(payload);
    const DotCodeGridSize size = choose_dotcode_size(codewords.values.size());
    if (size.width > DOTCODE_MAX_SIDE || size.height > DOTCODE_MAX_SIDE)
        return EncodeError::data_too_large("DotCode", DOTCODE_MAX_SIDE, std::max(size.width, size.height));
    std::vector<std::uint8_t>& data = codewords.values;
    const std::size_t check_count = pad_dotcode_codewords(data, codewords.ends_in_binary, size);

    const std::size_t w = size.width;
    const std::size_t h = size.height;
    const std::size_t dot_count = w * h / 2;
    std::vector<std::uint8_t> sequence;
    sequence.reserve(data.size() + check_count + 1);
    std::vector<std::uint8_t> bits;
    bits.reserve(dot_count);
    std::vector<std::uint8_t> dots;
    dots.reserve(w * h);
    // Masks 4 to 7 are masks 0 to 3 with the six corner dots forced on.
    const auto draw = [&](unsigned mask) {
        apply_dotcode_mask_and_rs(mask % 4, data, check_count, sequence);
        build_dotcode_bitstream(sequence, dot_count, bits);
        place_dotcode_bits(bits, w, h, dots);
        if (mask >= 4) set_dotcode_corner_dots(w, h, dots);
    };

    unsigned best_mask = 0;
    Score best = SCORE_MIN;
    for (unsigned mask = 0; mask < 4; ++mask) {
        draw(mask);
        const Score score = score_dotcode_mask(dots, h, w);
        if (score >= best) {
            best = score;
            best_mask = mask;
        }
    }
    if (best <= static_cast<Score>(dot_count)) {
        for (unsigned mask = 4; mask < 8; ++mask) {
            draw(mask);
            const Score score = score_dotcode_mask(dots, h, w);
            if (score >= best) {
                best = score;
                best_mask = mask;
            }
        }
    }
    draw(best_mask);

    Symbol symbol;
    symbol.symbology = Symbology::Dotcode;
    symbol.kind = SymbologyKind::DotGrid;
    symbol.modules = BitMatrix(w, h);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = y % 2; x < w; x += 2)
            if (dots[y * w + x] != 0) symbol.modules.set(x, y);
    symbol.quiet_zone = options.quiet_zone.value_or(3);
    symbol.human_readable = std::string(payload);
    symbol.version_label = "DotCode (" + std::to_string(w) + "x" + std::to_string(h) + ", mask " +
                           std::to_string(best_mask) + ", GF113 RS=" + std::to_string(check_count) + ")";
    symbol.iso15424 = lookup_symbology_info(Symbology::Dotcode).iso15424;
    return symbol;
}

}  // namespace orvantis
