// Postal family entry and its small codes: POSTNET, PLANET, FIM, RM4SCC, KIX,
// Australia Post and Japan Post. Every code but FIM produces one bar letter per bar.
#include "core/postal/postal.h"

#include <array>
#include <string>
#include <vector>

#include "core/families.h"
#include "core/math/reed_solomon.h"
#include "core/postal/mailmark.h"
#include "core/postal/usps_imb.h"
#include "core/text.h"

namespace orvantis {
namespace {

// White space trimmed from both ends and a-z raised to A-Z.
std::string trim_and_upper(std::string_view payload) { return ascii_to_upper(trim_white_space(payload)); }

// POSTNET and PLANET: the digits, a mod-10 check digit, five bars per digit between two frame bars.
Result<Symbol> encode_postnet_planet(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    std::string text = keep_ascii_digits(payload);
    if (text.empty()) return EncodeError::empty_input();
    // Reduced as it goes: the payload has no length limit, and a wrapped sum would give a wrong check digit.
    unsigned sum = 0;
    for (char c : text) sum = (sum + static_cast<unsigned>(c - '0')) % 10;
    text += static_cast<char>('0' + (10 - sum) % 10);

    // Five bars a digit between the two frame bars.
    if (auto refused = check_four_state_grid_budget(5 * std::uint64_t{text.size()} + 2, payload.size()))
        return std::move(*refused);

    // PLANET draws the same five bits with tall and short bars swapped.
    const std::uint8_t tall_bit = symbology == Symbology::Planet ? 0 : 1;
    std::string bars;
    bars.reserve(5 * text.size() + 2);
    bars += 'H';
    for (char c : text) {
        const std::uint8_t pattern = POSTNET_PATTERNS[static_cast<std::size_t>(c - '0')];
        for (int bit = 4; bit >= 0; --bit) bars += ((pattern >> bit) & 1u) == tall_bit ? 'H' : 'L';
    }
    bars += 'H';
    return build_four_state_symbol(symbology, std::move(bars), std::move(text), options);
}

// FIM: one of the five marks, a light module after each of its first eight positions.
Result<Symbol> encode_fim(std::string_view payload, const EncodeOptions& options) {
    const std::string mark = trim_and_upper(payload);
    if (mark.size() != 1 || mark[0] < 'A' || mark[0] > 'E')
        return EncodeError::invalid_option("USPS FIM expects A, B, C, D, or E");
    const std::string_view pattern = FIM_PATTERNS[static_cast<std::size_t>(mark[0] - 'A')];
    std::vector<std::uint8_t> modules;
    modules.reserve(2 * pattern.size() - 1);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i != 0) modules.push_back(0);
        modules.push_back(pattern[i] == '1' ? 1 : 0);
    }
    return build_linear_symbol(Symbology::Fim, modules, "FIM " + mark, options);
}

// RM4SCC (start, data, check, stop) and KIX (data alone): digits and letters only.
Result<Symbol> encode_rm4scc_kix(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    const std::string upper = trim_and_upper(payload);
    std::string text;
    text.reserve(upper.size());
    for (char c : upper) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < RM4SCC_VALID.size() && RM4SCC_VALID[byte]) text += c;
    }
    if (text.empty()) return EncodeError::empty_input();

    // Four bars a character; RM4SCC adds its start and stop bars and the check character.
    const bool rm4scc = symbology == Symbology::Rm4scc;
    if (auto refused = check_four_state_grid_budget(4 * std::uint64_t{text.size()} + (rm4scc ? 6 : 0), payload.size()))
        return std::move(*refused);
    std::string bars;
    bars.reserve(4 * text.size() + (rm4scc ? 6 : 0));
    if (rm4scc) bars += 'A';
    for (char c : text) bars += RM4SCC_BARS[RM4SCC_VALUES[static_cast<unsigned char>(c)]];
    if (rm4scc) {
        bars += RM4SCC_BARS[compute_rm4scc_check(text)];
        bars += 'F';
    }
    return build_four_state_symbol(symbology, std::move(bars), std::move(text), options);
}

// Australia Post's four check symbols over GF64_43 with first root 1, built by the compiler.
constexpr RsBlockEncoders<4> AUSPOST_BLOCK_ENCODERS(GF64_43, 1);

// Australia Post 4-State: format control code, DPID and customer digits in N bars, filler,
// four Reed-Solomon symbols over GF(64) (three bars each), between "AT" start and stop bars.
Result<Symbol> encode_auspost(std::string_view payload, const EncodeOptions& options) {
    const std::string digits = keep_ascii_digits(payload);
    const std::size_t n = digits.size();
    if (n < 8 || n > 23)
        return EncodeError::invalid_length("Australia Post", "8..=23 digits (DPID + optional customer info)", n);

    // Standard customer barcode (37 bars), customer barcode 2 (52) and 3 (67).
    const char* fcc = n == 8 ? "11" : n <= 16 ? "59" : "62";
    const std::size_t total_bars = n == 8 ? 37 : n <= 16 ? 52 : 67;
    const std::size_t data_bars = total_bars - 16;

    std::string text = fcc;
    text += digits;
    std::string bars;
    bars.reserve(total_bars);
    bars += "AT";
    for (char c : text) bars += AUSPOST_N_BARS[static_cast<std::size_t>(c - '0')];
    bars.resize(2 + data_bars, 'T');  // filler bars

    // Three bars make one six-bit symbol, the first bar the most significant.
    std::vector<std::uint16_t> symbols;
    symbols.reserve(data_bars / 3);
    for (std::size_t i = 2; i < 2 + data_bars; i += 3) {
        auto value = [&](std::size_t k) { return AUSPOST_BAR_VALUES[static_cast<unsigned char>(bars[k])]; };
        symbols.push_back(static_cast<std::uint16_t>(16 * value(i) + 4 * value(i + 1) + value(i + 2)));
    }
    std::array<std::uint16_t, 4> checks;
    AUSPOST_BLOCK_ENCODERS[4].encode(symbols.data(), symbols.size(), 1, checks.data(), 1);
    for (std::uint16_t s : checks) {
        bars += "FADT"[(s >> 4) & 3];
        bars += "FADT"[(s >> 2) & 3];
        bars += "FADT"[s & 3];
    }
    bars += "AT";
    if (bars.size() != total_bars) internal_failure("Australia Post bar count");
    return build_four_state_symbol(Symbology::Auspost, std::move(bars), std::move(text), options);
}

// Japan Post 4-State: 20 values (letters take a control code and a digit), CC4 padding,
// a mod-19 check value, three bars each between "FD" start and "DF" stop bars.
Result<Symbol> encode_japanpost(std::string_view payload, const EncodeOptions& options) {
    constexpr std::size_t kValues = 20;
    constexpr std::uint8_t kCc1 = 11, kCc4 = 14;
    const std::string upper = trim_and_upper(payload);
    std::string text;
    text.reserve(upper.size());
    for (char c : upper)
        if (c == '-' || is_ascii_digit(c) || is_ascii_upper(c)) text += c;
    if (text.empty()) return EncodeError::empty_input();

    std::array<std::uint8_t, kValues> values{};
    std::size_t count = 0;
    auto put = [&](std::uint8_t v) {
        if (count < kValues) values[count++] = v;
    };
    for (char c : text) {
        if (count == kValues) break;
        if (is_ascii_digit(c)) {
            put(static_cast<std::uint8_t>(c - '0'));
        } else if (c == '-') {
            put(10);
        } else {
            // A-J, K-T and U-Z: control codes CC1, CC2 and CC3, each followed by a digit 0-9.
            const int letter = c - 'A';
            put(static_cast<std::uint8_t>(kCc1 + letter / 10));
            put(static_cast<std::uint8_t>(letter % 10));
        }
    }
    while (count < kValues) values[count++] = kCc4;

    unsigned sum = 0;
    for (std::uint8_t v : values) sum += v;
    const std::uint8_t check = static_cast<std::uint8_t>((19 - sum % 19) % 19);

    std::string bars;
    bars.reserve(4 + 3 * (kValues + 1));
    bars += "FD";
    for (std::uint8_t v : values) bars += JAPANPOST_BARS[v];
    bars += JAPANPOST_BARS[check];
    bars += "DF";
    return build_four_state_symbol(Symbology::Japanpost, std::move(bars), std::move(text), options);
}

}  // namespace

std::uint8_t compute_rm4scc_check(std::string_view characters) {
    // Sums kept modulo 6 as they grow (no length limit); a multiple of 6 stands for row or column 6.
    unsigned rows = 0, columns = 0;
    for (char c : characters) {
        const unsigned v = RM4SCC_VALUES[static_cast<unsigned char>(c) & 0x7F];
        rows = (rows + 1 + v / 6) % 6;
        columns = (columns + 1 + v % 6) % 6;
    }
    const unsigned r = rows == 0 ? 6 : rows;
    const unsigned c = columns == 0 ? 6 : columns;
    return static_cast<std::uint8_t>(6 * (r - 1) + (c - 1));
}

Result<Symbol> encode_postal_family(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    switch (symbology) {
    case Symbology::UspsImb: return encode_usps_imb(payload, options);
    case Symbology::Postnet:
    case Symbology::Planet: return encode_postnet_planet(symbology, payload, options);
    case Symbology::Fim: return encode_fim(payload, options);
    case Symbology::Rm4scc:
    case Symbology::Kix: return encode_rm4scc_kix(symbology, payload, options);
    case Symbology::Mailmark: return encode_mailmark(payload, options);
    case Symbology::Auspost: return encode_auspost(payload, options);
    case Symbology::Japanpost: return encode_japanpost(payload, options);
    default: return EncodeError::unsupported_symbology(symbology_id(symbology));
    }
}

}  // namespace orvantis
