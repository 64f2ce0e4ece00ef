// Aztec Code (ids 220 and 222) and Aztec Runes (id 221), ISO/IEC 24778.
// Data flows: bytes -> Upper/Binary Shift bit stream -> stuffed words -> layer
// choice -> Reed-Solomon -> spiral placement, reference grid, bullseye, mode message.
#include "core/matrix/aztec.h"

#include <optional>
#include <string>
#include <utility>

#include "core/families.h"
#include "core/math/reed_solomon.h"
#include "core/payloads.h"
#include "core/text.h"

namespace orvantis {

namespace {

// Upper mode values of ISO/IEC 24778 Table 2 that this encoder uses:
// space 1, 'A'..'Z' 2..27, Binary Shift 31.
constexpr std::uint32_t UPPER_SPACE = 1;
constexpr std::uint32_t UPPER_BINARY_SHIFT = 31;

bool is_upper_mode_byte(unsigned char b) { return b == ' ' || (b >= 'A' && b <= 'Z'); }

// The Galois field of each word size (ISO/IEC 24778, 7.2.3), as constant tables.
GaloisFieldRef data_field(unsigned word_size) {
    switch (word_size) {
    case 6: return GF64_43;
    case 8: return GF256_12D_WORDS;
    case 10: return GF1024_409;
    case 12: return GF4096_1069;
    default: internal_failure("Aztec word size must be 6, 8, 10 or 12");
    }
}

// The mode message's check words over GF16_13 with first root 1: 5 after the two words of a
// compact symbol or a rune, 6 after the four of a full symbol. Built by the compiler.
constexpr RsBlockEncoders<5, 6> MODE_MESSAGE_BLOCK_ENCODERS(GF16_13, 1);

// Four-bit words followed by their check words, spread into bits most
// significant first, each word XORed with `mask` (0, or 1010 for runes).
template <std::size_t Bits>
std::array<std::uint8_t, Bits> mode_message_bits(std::span<const std::uint16_t> words, std::uint16_t mask) {
    constexpr std::size_t total_words = Bits / 4;
    std::array<std::uint16_t, total_words> check{};
    const std::size_t n = total_words - words.size();
    MODE_MESSAGE_BLOCK_ENCODERS[n].encode(words.data(), words.size(), 1, check.data(), 1);
    std::array<std::uint8_t, Bits> bits{};
    std::size_t k = 0;
    auto spread = [&](std::uint16_t w) {
        w = static_cast<std::uint16_t>(w ^ mask);
        for (int b = 3; b >= 0; --b) bits[k++] = static_cast<std::uint8_t>((w >> b) & 1u);
    };
    for (std::uint16_t w : words) spread(w);
    for (std::size_t j = 0; j < n; ++j) spread(check[j]);
    return bits;
}

// Reads `bits` (at most 32) bits from `pos` of a stream whose words past the
// last bit are padded with ones (see pad_with_ones).
std::uint32_t read_bits(const AztecBits& s, std::size_t pos, unsigned bits) {
    const std::size_t wi = pos >> 6;
    const unsigned off = static_cast<unsigned>(pos & 63);
    std::uint64_t v = s.words[wi] << off;
    if (off + bits > 64) v |= s.words[wi + 1] >> (64 - off);
    return static_cast<std::uint32_t>(v >> (64 - bits));
}

// The bits after the stream's end read as ones, as stuffing pads the last word.
AztecBits pad_with_ones(AztecBits s) {
    if (const unsigned used = static_cast<unsigned>(s.bit_count & 63); used != 0)
        s.words.back() |= ~std::uint64_t{0} >> used;
    s.words.push_back(~std::uint64_t{0});
    return s;
}

// Stuffing over a stream already padded with ones past its `bit_count` bits.
std::vector<std::uint16_t> stuff_padded_words(const AztecBits& padded, std::size_t bit_count, unsigned word_size) {
    if (word_size < 2 || word_size > 16) internal_failure("Aztec word size out of range");
    // The top w - 1 bits of a word; when they are all equal, the last bit is the
    // complement of them and the word takes only w - 1 bits of the stream.
    const std::uint32_t top = ((std::uint32_t{1} << word_size) - 1) & ~std::uint32_t{1};
    std::vector<std::uint16_t> words;
    words.reserve(bit_count / (word_size - 1) + 1);
    std::size_t pos = 0;
    while (pos < bit_count) {
        const std::uint32_t word = read_bits(padded, pos, word_size);
        if ((word & top) == top) {
            words.push_back(static_cast<std::uint16_t>(top));
            pos += word_size - 1;
        } else if ((word & top) == 0) {
            words.push_back(1);
            pos += word_size - 1;
        } else {
            words.push_back(static_cast<std::uint16_t>(word));
            pos += word_size;
        }
    }
    return words;
}

// The layer configuration that holds the stream, with its stuffed data words.
struct LayerChoice {
    const AztecConfiguration* config = nullptr;
    std::vector<std::uint16_t> data_words;
};

std::size_t word_size_index(unsigned word_size) { return word_size / 2 - 3; }

// ISO/IEC 24778 leaves the choice to the encoder; the first configuration in
// table order whose words leave room for E check bits wins.
std::optional<LayerChoice> choose_layers(const AztecBits& stream, std::size_t ec_bits) {
    const std::size_t needed = stream.bit_count + ec_bits;
    const AztecBits padded = pad_with_ones(stream);
    // Stuffing depends only on the word size: at most four distinct cuts.
    std::array<std::optional<std::vector<std::uint16_t>>, 4> stuffed;
    for (const AztecConfiguration& c : AZTEC_CONFIGURATIONS) {
        if (c.capacity_bits < needed) continue;
        std::optional<std::vector<std::uint16_t>>& words = stuffed[word_size_index(c.word_size)];
        if (!words) words = stuff_padded_words(padded, stream.bit_count, c.word_size);
        const std::size_t d = words->size();
        const std::size_t total = c.capacity_bits / c.word_size;
        if (d > c.max_data_words) continue;
        if (d < total && d * c.word_size + ec_bits <= total * c.word_size) return LayerChoice{&c, std::move(*words)};
    }
    return std::nullopt;
}

// The C bits of the data layers: (C mod w) zero bits, the data words, the check words.
AztecBits build_message_bits(const AztecConfiguration& c, std::span<const std::uint16_t> data_words) {
    const unsigned w = c.word_size;
    const std::size_t total = c.capacity_bits / w;
    const std::vector<std::uint16_t> check = rs_encode_gf2m(data_field(w), data_words, total - data_words.size(), 1);
    AztecBits bits;
    bits.words.reserve(c.capacity_bits / 64 + 1);
    bits.append(0, c.capacity_bits % w);
    for (std::uint16_t v : data_words) bits.append(v, w);
    for (std::uint16_t v : check) bits.append(v, w);
    if (bits.bit_count != c.capacity_bits) internal_failure("Aztec message does not fill its layers");
    return bits;
}

// Base positions to matrix positions: full-range symbols skip the centre line and
// every sixteenth line from it, which the reference grid holds.
std::vector<std::size_t> alignment_map(const AztecConfiguration& c) {
    std::vector<std::size_t> map(c.base_size);
    const std::size_t centre = c.size / 2;
    const std::size_t half = c.base_size / 2;
    if (c.compact) {
        for (std::size_t i = 0; i < map.size(); ++i) map[i] = i;
        return map;
    }
    for (std::size_t u = 0; u < half; ++u) {
        map[half - 1 - u] = centre - u - u / 15 - 1;
        map[half + u] = centre + u + u / 15 + 1;
    }
    return map;
}

// The layers spiral inwards from the outermost, two modules deep, each side
// running anticlockwise: left down, bottom right, right up, top left.
void place_data_layers(BitMatrix& m, const AztecConfiguration& c, const AztecBits& bits) {
    const std::vector<std::size_t> a = alignment_map(c);
    const std::size_t last = c.base_size - 1;
    std::size_t r = 0;
    for (std::size_t i = 0; i < c.layers; ++i) {
        const std::size_t s = 4 * (c.layers - i) + (c.compact ? 9 : 12);
        const std::size_t lo = 2 * i;
        const std::size_t hi = last - 2 * i;
        for (std::size_t j = 0; j < s; ++j) {
            for (std::size_t k = 0; k < 2; ++k) {
                if (bits.get(r + 2 * j + k)) m.set(a[lo + k], a[lo + j]);
                if (bits.get(r + 2 * s + 2 * j + k)) m.set(a[lo + j], a[hi - k]);
                if (bits.get(r + 4 * s + 2 * j + k)) m.set(a[hi - k], a[hi - j]);
                if (bits.get(r + 6 * s + 2 * j + k)) m.set(a[hi - j], a[lo + k]);
            }
        }
        r += 8 * s;
    }
}

// Full range only: lines through the centre and every 16 modules out, dark on
// the positions of the centre's parity.
void draw_reference_grid(BitMatrix& m, std::size_t centre) {
    const std::size_t size = m.width;
    for (std::size_t d = 0; d <= centre; d += 16) {
        for (std::size_t line : {centre - d, centre + d}) {
            if (line >= size) continue;
            for (std::size_t p = centre % 2; p < size; p += 2) {
                m.set(p, line);
                m.set(line, p);
            }
        }
    }
}

// The rune value: an unsigned 16-bit decimal with an optional '+', as text
// trimmed of white space; nullopt for anything else.
std::optional<std::uint32_t> parse_rune_value(std::string_view payload) {
    std::string_view t = trim_white_space(payload);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    std::uint32_t v = 0;
    for (char ch : t) {
        if (!is_ascii_digit(ch)) return std::nullopt;
        v = v * 10 + static_cast<std::uint32_t>(ch - '0');
        if (v > 65535) return std::nullopt;  // also keeps long digit strings from wrapping
    }
    return v;
}

std::uint32_t quiet_zone_of(const EncodeOptions& options) { return options.quiet_zone.value_or(1); }

}  // namespace

void AztecBits::append(std::uint32_t value, unsigned bits) {
    if (bits == 0) return;
    if (bits > 32) internal_failure("Aztec bit field wider than 32 bits");
    const std::uint64_t v = (std::uint64_t{value} & ((std::uint64_t{1} << bits) - 1)) << (64 - bits);
    const unsigned off = static_cast<unsigned>(bit_count & 63);
    if (off == 0) {
        words.push_back(v);
    } else {
        words.back() |= v >> off;
        if (off + bits > 64) words.push_back(v << (64 - off));
    }
    bit_count += bits;
}

AztecBits build_aztec_bit_stream(std::string_view data) {
    AztecBits s;
    s.words.reserve(std::min(data.size(), AZTEC_MAX_CAPACITY_BITS / 8) / 8 + 2);
    const std::size_t n = data.size();
    std::size_t i = 0;
    while (i < n && s.bit_count <= AZTEC_MAX_CAPACITY_BITS) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b == ' ') {
            s.append(UPPER_SPACE, 5);
            ++i;
            continue;
        }
        if (b >= 'A' && b <= 'Z') {
            s.append(b - 63u, 5);
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < n && end - i < AZTEC_MAX_BINARY_RUN && !is_upper_mode_byte(static_cast<unsigned char>(data[end])))
            ++end;
        const auto run = static_cast<std::uint32_t>(end - i);
        s.append(UPPER_BINARY_SHIFT, 5);
        if (run < 32) {
            s.append(run, 5);
        } else {
            s.append(0, 5);
            s.append(run - 31, 11);
        }
        for (; i < end && s.bit_count <= AZTEC_MAX_CAPACITY_BITS; ++i) s.append(static_cast<unsigned char>(data[i]), 8);
        i = end;
    }
    return s;
}

std::vector<std::uint16_t> stuff_aztec_words(const AztecBits& stream, unsigned word_size) {
    return stuff_padded_words(pad_with_ones(stream), stream.bit_count, word_size);
}

void draw_aztec_bullseye(BitMatrix& matrix, std::size_t centre, std::size_t half_size) {
    if (half_size != 5 && half_size != 7) internal_failure("Aztec bullseye half size must be 5 or 7");
    if (centre < half_size || centre + half_size >= matrix.width || centre + half_size >= matrix.height)
        internal_failure("Aztec bullseye outside the matrix");
    // Rings at Chebyshev distance 0, 2, 4 (and 6 for the full core).
    for (std::size_t d = 0; d < half_size; d += 2) {
        for (std::size_t p = centre - d; p <= centre + d; ++p) {
            matrix.set(p, centre - d);
            matrix.set(p, centre + d);
            matrix.set(centre - d, p);
            matrix.set(centre + d, p);
        }
    }
    // Orientation marks at three corners of the mode message ring; (row, column) -> set(column, row).
    const std::size_t t = centre - half_size;
    const std::size_t b = centre + half_size;
    matrix.set(t, t);
    matrix.set(t + 1, t);
    matrix.set(t, t + 1);
    matrix.set(b, t);
    matrix.set(b, t + 1);
    matrix.set(b, b - 1);
}

void place_aztec_mode_message(BitMatrix& matrix, bool compact, std::size_t size, std::span<const std::uint8_t> bits) {
    const std::size_t expected = compact ? 28 : 40;
    const std::size_t ring = compact ? 5 : 7;
    const std::size_t c = size / 2;
    if (bits.size() != expected) internal_failure("Aztec mode message has the wrong bit count");
    if (size > matrix.width || size > matrix.height || c < ring || c + ring >= size)
        internal_failure("Aztec mode message outside the matrix");
    // (row, column) -> set(column, row); a bit of 1 is dark.
    auto put = [&](std::size_t bit, std::size_t row, std::size_t column) {
        if (bits[bit]) matrix.set(column, row);
    };
    if (compact) {
        for (std::size_t i = 0; i < 7; ++i) {
            const std::size_t o = c - 3 + i;
            put(i, c - 5, o);
            put(i + 7, o, c + 5);
            put(20 - i, c + 5, o);
            put(27 - i, o, c - 5);
        }
    } else {
        for (std::size_t i = 0; i < 10; ++i) {
            const std::size_t o = c - 5 + i + i / 5;  // skips the centre line
            put(i, c - 7, o);
            put(i + 10, o, c + 7);
            put(29 - i, c + 7, o);
            put(39 - i, o, c - 7);
        }
    }
}

Result<Symbol> encode_aztec_code(Symbology id, std::string_view data, std::string human_readable,
                                 const EncodeOptions& options) {
    if (data.empty()) return EncodeError::empty_input();
    auto too_large = [&] { return EncodeError::data_too_large("Aztec Code", AZTEC_REPORTED_MAX_BYTES, data.size()); };

    const AztecBits stream = build_aztec_bit_stream(data);
    if (stream.bit_count > AZTEC_MAX_CAPACITY_BITS) return too_large();
    // Levels above 4 are read as 0, as the C interface does, rather than past the table.
    const std::size_t level = options.ecc_level < AZTEC_EC_PERCENT.size() ? options.ecc_level : 0;
    const std::size_t ec_bits = stream.bit_count * AZTEC_EC_PERCENT[level] / 100 + 11;
    std::optional<LayerChoice> choice = choose_layers(stream, ec_bits);
    if (!choice) return too_large();
    const AztecConfiguration& c = *choice->config;
    const std::vector<std::uint16_t>& data_words = choice->data_words;

    BitMatrix m(c.size, c.size);
    const std::size_t centre = c.size / 2;
    place_data_layers(m, c, build_message_bits(c, data_words));
    if (!c.compact) draw_reference_grid(m, centre);
    draw_aztec_bullseye(m, centre, c.compact ? 5 : 7);

    // Mode message: L - 1 and D - 1 in 2 + 6 bits (compact) or 5 + 11 bits (full), as four-bit words.
    const std::uint32_t l = c.layers - 1u;
    const std::uint32_t d = static_cast<std::uint32_t>(data_words.size() - 1);
    if (c.compact) {
        const std::uint32_t field = (l << 6) | d;
        const std::array<std::uint16_t, 2> words = {static_cast<std::uint16_t>(field >> 4),
                                                    static_cast<std::uint16_t>(field & 0xF)};
        place_aztec_mode_message(m, true, c.size, mode_message_bits<28>(words, 0));
    } else {
        const std::uint32_t field = (l << 11) | d;
        const std::array<std::uint16_t, 4> words = {
            static_cast<std::uint16_t>(field >> 12), static_cast<std::uint16_t>((field >> 8) & 0xF),
            static_cast<std::uint16_t>((field >> 4) & 0xF), static_cast<std::uint16_t>(field & 0xF)};
        place_aztec_mode_message(m, false, c.size, mode_message_bits<40>(words, 0));
    }

    Symbol symbol;
    symbol.symbology = id;
    symbol.kind = SymbologyKind::Matrix;
    symbol.modules = std::move(m);
    symbol.quiet_zone = quiet_zone_of(options);
    symbol.human_readable = std::move(human_readable);
    // "Aztec {} L{} ({}x{})" with Compact or Full, the layers and the side twice.
    const std::string side = std::to_string(c.size);
    symbol.version_label = std::string("Aztec ") + (c.compact ? "Compact" : "Full") + " L" + std::to_string(c.layers) +
                           " (" + side + "x" + side + ")";
    symbol.iso15424 = "]z0";
    return symbol;
}

Result<Symbol> encode_aztec_rune(std::string_view payload, const EncodeOptions& options) {
    const std::optional<std::uint32_t> value = parse_rune_value(payload);
    if (!value) return EncodeError::invalid_option("Aztec Runes requires an integer 0..=255");
    if (*value > 255) return EncodeError::invalid_option("Aztec Runes range is 0..=255");
    const std::array<std::uint16_t, 2> words = {static_cast<std::uint16_t>(*value >> 4),
                                                static_cast<std::uint16_t>(*value & 0xF)};
    BitMatrix m(11, 11);
    draw_aztec_bullseye(m, 5, 5);
    // ISO/IEC 24778, 9.1: a rune inverts the first and third bit of every word.
    place_aztec_mode_message(m, true, 11, mode_message_bits<28>(words, 0b1010));

    Symbol symbol;
    symbol.symbology = Symbology::AztecRunes;
    symbol.kind = SymbologyKind::Matrix;
    symbol.modules = std::move(m);
    symbol.quiet_zone = quiet_zone_of(options);
    symbol.human_readable = std::to_string(*value);
    symbol.version_label = "Aztec Rune (11x11)";
    symbol.iso15424 = "]z0";
    return symbol;
}

Result<Symbol> encode_aztec_family(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    switch (symbology) {
    case Symbology::Aztec: return encode_aztec_code(symbology, payload, std::string(payload), options);
    case Symbology::AztecRunes: return encode_aztec_rune(payload, options);
    case Symbology::HibcAztec: {
        Result<std::string> hibc = build_hibc_payload(payload);
        if (!hibc) return std::move(hibc).error();
        return encode_aztec_code(symbology, *hibc, *hibc, options);
    }
    default: return EncodeError::unsupported_symbology(symbology_id(symbology));
    }
}

}  // namespace orvantis
