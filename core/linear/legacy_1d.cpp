// Older linear codes: input filtering, check characters and module layouts, and the
// family entry that also hands Telepen to its builder.
#include "core/linear/legacy_1d.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/families.h"
#include "core/grid_budget.h"
#include "core/linear/telepen.h"
#include "core/module_row.h"
#include "core/text.h"

namespace orvantis {
namespace {

char32_t byte_char(char c) { return static_cast<unsigned char>(c); }

bool is_codabar_start_stop(char c) { return c >= 'A' && c <= 'D'; }

// CODABAR_WIDTHS in row order, derived so the two cannot disagree.
constexpr std::array<ModulePattern, 20> CODABAR_MODULES = [] {
    std::array<ModulePattern, 20> modules{};
    for (std::size_t i = 0; i < modules.size(); ++i) modules[i] = pattern_from_widths(CODABAR_WIDTHS[i]);
    return modules;
}();

// Modules of each Code 11 pattern, for a row's width worked out before it is drawn.
constexpr std::array<std::uint8_t, 12> CODE11_MODULES = [] {
    std::array<std::uint8_t, 12> modules{};
    for (std::size_t v = 0; v < modules.size(); ++v)
        modules[v] = static_cast<std::uint8_t>(run_modules(CODE11_WIDTHS[v]));
    return modules;
}();

// A one bit and a zero bit take the same modules in MSI and in UK Plessey, so the width
// of either row follows from its number of bits.
static_assert(run_modules(MSI_BIT1) == run_modules(MSI_BIT0));
static_assert(run_modules(PLESSEY_BIT1) == run_modules(PLESSEY_BIT0));

// Codabar (EN 798): a text that starts and ends with A to D carries its own start and
// stop; any other text is framed by A and B. One narrow space separates characters.
Result<Symbol> encode_codabar(std::string_view payload, const EncodeOptions& options) {
    std::string text = ascii_to_upper(trim_white_space(payload));
    if (!(text.size() > 1 && is_codabar_start_stop(text.front()) && is_codabar_start_stop(text.back())))
        text = "A" + text + "B";
    // A to D are start and stop characters only: one inside the data would end the symbol
    // early for a reader, so no decoder could read it. They are refused there. The row's
    // width is summed on the way: each character, and a narrow space after all but the last.
    std::uint64_t width = text.size() - 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool inner_start_stop = i != 0 && i + 1 != text.size() && is_codabar_start_stop(text[i]);
        const std::int8_t index = CODABAR_INDEX[static_cast<unsigned char>(text[i])];
        if (index < 0 || inner_start_stop) return EncodeError::invalid_character("Codabar", byte_char(text[i]), i);
        width += CODABAR_MODULES[static_cast<std::size_t>(index)].count;
    }
    if (auto refused = check_linear_grid_budget(Symbology::Codabar, width, payload.size(), options))
        return std::move(*refused);

    ModuleRow row;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each character but the last takes the narrow space after it along: the space
        // is light, so it only lengthens the pattern.
        const ModulePattern& character =
            CODABAR_MODULES[static_cast<std::size_t>(CODABAR_INDEX[static_cast<unsigned char>(text[i])])];
        row.append_bits(character.bits, character.count + (i + 1 < text.size() ? 1 : 0));
    }
    return build_linear_symbol(Symbology::Codabar, std::move(row), std::move(text), options);
}

// Code 11: check C always, check K from 10 characters on; a check value of 10 is '-'.
Result<Symbol> encode_code11(std::string_view payload, const EncodeOptions& options) {
    std::vector<std::uint8_t> values;
    values.reserve(payload.size() + 2);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        const std::int8_t v = CODE11_VALUES[static_cast<unsigned char>(payload[i])];
        if (v < 0) return EncodeError::invalid_character("Code 11", byte_char(payload[i]), i);
        values.push_back(static_cast<std::uint8_t>(v));
    }
    values.push_back(compute_code11_check(values, 10));
    if (payload.size() >= 10) values.push_back(compute_code11_check(values, 9));
    // Start and stop, and every character with the narrow space after it.
    std::uint64_t width = 2 * CODE11_MODULES[CODE11_START_STOP] + 1;
    for (std::uint8_t v : values) width += CODE11_MODULES[v] + 1;
    if (auto refused = check_linear_grid_budget(Symbology::Code11, width, payload.size(), options))
        return std::move(*refused);

    ModuleRow row;
    row.append_widths(CODE11_WIDTHS[CODE11_START_STOP]);
    row.append_run(1, false);
    for (std::uint8_t v : values) {
        row.append_widths(CODE11_WIDTHS[v]);
        row.append_run(1, false);
    }
    row.append_widths(CODE11_WIDTHS[CODE11_START_STOP]);
    return build_linear_symbol(Symbology::Code11, std::move(row), std::string(payload), options);
}

// MSI Plessey with its Mod-10 check digit: each digit as four bits, most significant first.
Result<Symbol> encode_msi(std::string_view payload, const EncodeOptions& options) {
    for (std::size_t i = 0; i < payload.size(); ++i)
        if (!is_ascii_digit(payload[i])) return EncodeError::invalid_character("MSI Plessey", byte_char(payload[i]), i);
    // Start, four bits for each digit and the check digit, stop.
    const std::uint64_t width =
        run_modules(MSI_BIT1) * (1 + 4 * (std::uint64_t{payload.size()} + 1)) + run_modules(MSI_STOP);
    if (auto refused = check_linear_grid_budget(Symbology::Msi, width, payload.size(), options))
        return std::move(*refused);
    std::string text(payload);
    text += compute_msi_check_digit(payload);

    ModuleRow row;
    row.append_widths(MSI_BIT1);  // start
    for (char c : text) {
        const unsigned v = static_cast<unsigned>(c - '0');
        for (int b = 3; b >= 0; --b) row.append_widths((v >> b) & 1u ? MSI_BIT1 : MSI_BIT0);
    }
    row.append_widths(MSI_STOP);
    return build_linear_symbol(Symbology::Msi, std::move(row), std::move(text), options);
}

// UK Plessey: hexadecimal digits, least significant bit first, then a CRC-8 with the
// generator x^8 + x^7 + x^6 + x^5 + x^3 + 1.
Result<Symbol> encode_plessey(std::string_view payload, const EncodeOptions& options) {
    std::string text = ascii_to_upper(trim_white_space(payload));
    for (std::size_t i = 0; i < text.size(); ++i)
        if (PLESSEY_HEX_VALUES[static_cast<unsigned char>(text[i])] < 0)
            return EncodeError::invalid_character("UK Plessey", byte_char(text[i]), i);
    constexpr std::array<std::uint8_t, 4> start_bits = {1, 1, 0, 1};
    constexpr std::array<std::uint8_t, 8> stop = {3, 1, 3, 1, 1, 3, 1, 3};  // drawn light first
    constexpr std::array<std::uint8_t, 1> terminator = {3};
    // The start bits, four bits a digit and the eight of the CRC, then terminator and stop.
    const std::uint64_t bit_count = start_bits.size() + 4 * std::uint64_t{text.size()} + 8;
    const std::uint64_t width = run_modules(PLESSEY_BIT1) * bit_count + run_modules(terminator) + run_modules(stop);
    if (auto refused = check_linear_grid_budget(Symbology::Plessey, width, payload.size(), options))
        return std::move(*refused);

    const std::size_t data_bits = 4 * text.size();
    std::vector<std::uint8_t> bits;
    bits.reserve(data_bits + 8);
    for (char c : text) {
        const unsigned v = static_cast<unsigned>(PLESSEY_HEX_VALUES[static_cast<unsigned char>(c)]);
        for (int b = 0; b < 4; ++b) bits.push_back(static_cast<std::uint8_t>((v >> b) & 1u));
    }
    // Polynomial division over GF(2), the x^8 coefficient at the first position: the
    // remainder is left in the eight positions after the data.
    constexpr std::array<std::uint8_t, 9> generator = {1, 1, 1, 1, 0, 1, 0, 0, 1};
    std::vector<std::uint8_t> remainder(bits);
    remainder.resize(data_bits + 8, 0);
    for (std::size_t i = 0; i < data_bits; ++i)
        if (remainder[i])
            for (std::size_t k = 0; k < generator.size(); ++k) remainder[i + k] ^= generator[k];
    bits.insert(bits.end(), remainder.begin() + static_cast<std::ptrdiff_t>(data_bits), remainder.end());

    ModuleRow row;
    for (std::uint8_t b : start_bits) row.append_widths(b ? PLESSEY_BIT1 : PLESSEY_BIT0);
    for (std::uint8_t b : bits) row.append_widths(b ? PLESSEY_BIT1 : PLESSEY_BIT0);
    row.append_widths(terminator);
    row.append_widths(stop, false);
    return build_linear_symbol(Symbology::Plessey, std::move(row), std::move(text), options);
}

Result<Symbol> encode_telepen(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    const bool numeric = symbology == Symbology::TelepenNum;
    if (auto refused = refuse_telepen_data(payload, numeric)) return std::move(*refused);
    const std::uint64_t width = telepen_row_modules(numeric ? payload.size() / 2 : payload.size());
    if (auto refused = check_linear_grid_budget(symbology, width, payload.size(), options)) return std::move(*refused);
    TelepenModules built = build_telepen_modules(payload, numeric);
    return build_linear_symbol(symbology, std::move(built.modules), std::move(built.text), options);
}

// Laetus Pharmacode One-Track: the number read as bars, narrow for an odd step and wide
// for an even one, found right to left and drawn left to right.
Result<Symbol> encode_pharmacode(std::string_view payload, const EncodeOptions& options) {
    const std::optional<std::uint32_t> number = read_pharmacode_number(trim_white_space(payload));
    if (!number) return EncodeError::invalid_option("Pharmacode One-Track requires integer 3..=131070");
    if (*number < 3 || *number > 131070) return EncodeError::invalid_option("Pharmacode One-Track range is 3..=131070");

    std::array<std::uint8_t, 17> bars{};  // 131070 < 2^17: each step at least halves n
    std::size_t count = 0;
    for (std::uint32_t n = *number; n > 0; ++count) {
        if (count == bars.size()) internal_failure("Pharmacode with too many bars");
        const bool odd = n % 2 == 1;
        bars[count] = odd ? 1 : 3;
        n = odd ? (n - 1) / 2 : (n - 2) / 2;
    }
    ModuleRow row;
    for (std::size_t i = count; i-- > 0;) {
        if (i + 1 != count) row.append_run(2, false);
        row.append_run(bars[i], true);
    }
    return build_linear_symbol(Symbology::Pharmacode, std::move(row), std::to_string(*number), options);
}

// Laetus Pharmacode Two-Track: the number in base 3 with digits 1 to 3 (lower, upper,
// full bar), one bar per odd column.
Result<Symbol> encode_pharmacode_two_track(std::string_view payload, const EncodeOptions& options) {
    const std::optional<std::uint32_t> number = read_pharmacode_number(trim_white_space(payload));
    if (!number) return EncodeError::invalid_option("Pharmacode Two-Track requires integer 4..=64570080");
    if (*number < 4 || *number > 64570080)
        return EncodeError::invalid_option("Pharmacode Two-Track range is 4..=64570080");

    enum Bar : std::uint8_t { Full, Lower, Upper };
    std::array<Bar, 16> bars{};  // 64570080 = 3 + 3^2 + ... + 3^16, sixteen full bars
    std::size_t count = 0;
    for (std::uint32_t n = *number; n > 0; ++count) {
        if (count == bars.size()) internal_failure("Pharmacode Two-Track with too many bars");
        switch (n % 3) {
        case 0: bars[count] = Full, n = (n - 3) / 3; break;
        case 1: bars[count] = Lower, n = (n - 1) / 3; break;
        default: bars[count] = Upper, n = (n - 2) / 3; break;
        }
    }
    // Column masks of the upper and the lower half; the bars found last stand leftmost.
    std::uint64_t upper = 0, lower = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t column = std::uint64_t{1} << (2 * (count - 1 - i));
        if (bars[i] != Lower) upper |= column;
        if (bars[i] != Upper) lower |= column;
    }

    const SymbologyInfo& info = lookup_symbology_info(Symbology::Pharmacode2t);
    // A grid under two rows cannot show both tracks: upper bars would vanish (and with no
    // row at all every bar), so the number would be lost. Two rows is the least height.
    const std::size_t height = std::max<std::uint32_t>(options.bar_height.value_or(info.default_height), 2);
    if (auto refused = check_grid_budget(2 * count - 1, height, "bar_height", height)) return std::move(*refused);
    Symbol s;
    s.symbology = Symbology::Pharmacode2t;
    s.kind = SymbologyKind::TwoTrack;
    s.modules = BitMatrix(2 * count - 1, height);
    for (std::size_t y = 0; y < height; ++y) s.modules.row(y)[0] = y < height / 2 ? upper : lower;
    s.quiet_zone = options.quiet_zone.value_or(info.quiet_zone);
    s.human_readable = std::to_string(*number);
    s.version_label = "Pharmacode 2-Track";
    s.iso15424 = info.iso15424;
    return s;
}

// Korea Post: six digits (padded with zeros) and a modulo-10 check digit, the six drawn
// last digit first, then the check digit.
Result<Symbol> encode_korea_post(std::string_view payload, const EncodeOptions& options) {
    const std::string digits = keep_ascii_digits(payload);
    if (digits.empty() || digits.size() > 6)
        return EncodeError::invalid_length("Korea Post", "1..=6 digits", digits.size());
    std::string text(6 - digits.size(), '0');
    text += digits;
    unsigned sum = 0;
    for (char c : text) sum += static_cast<unsigned>(c - '0');
    text += static_cast<char>('0' + (10 - sum % 10) % 10);

    // Every pattern has an even number of widths, so starting each one dark continues the
    // colour of the one before; a zero-width bar between two spaces joins them.
    ModuleRow row;
    for (std::size_t i = 6; i-- > 0;) row.append_widths(KOREA_POST_PATTERNS[static_cast<std::size_t>(text[i] - '0')]);
    row.append_widths(KOREA_POST_PATTERNS[static_cast<std::size_t>(text[6] - '0')]);
    return build_linear_symbol(Symbology::KoreaPost, std::move(row), std::move(text), options);
}

// Flattermarken: nine modules per digit, the digit d marking module d - 1; 0 marks none.
Result<Symbol> encode_flattermarken(std::string_view payload, const EncodeOptions& options) {
    for (std::size_t i = 0; i < payload.size(); ++i)
        if (!is_ascii_digit(payload[i]))
            return EncodeError::invalid_character("Flattermarken", byte_char(payload[i]), i);
    if (auto refused = check_linear_grid_budget(Symbology::Flattermarken, 9 * std::uint64_t{payload.size()},
                                                payload.size(), options))
        return std::move(*refused);
    ModuleRow row;
    for (char digit : payload) row.append_bits(digit == '0' ? 0 : std::uint64_t{1} << (digit - '1'), 9);
    return build_linear_symbol(Symbology::Flattermarken, std::move(row), std::string(payload), options);
}

}  // namespace

char compute_msi_check_digit(std::string_view digits) {
    unsigned sum = 0;
    std::size_t p = 0;  // position from the right
    for (std::size_t i = digits.size(); i-- > 0; ++p) {
        const unsigned d = static_cast<unsigned>(digits[i] - '0');
        sum = (sum + (p % 2 == 0 ? (d >= 5 ? 2 * d - 9 : 2 * d) : d)) % 10;
    }
    return static_cast<char>('0' + (10 - sum) % 10);
}

std::uint8_t compute_code11_check(std::span<const std::uint8_t> values, std::size_t max_weight) {
    std::size_t sum = 0;
    std::size_t p = 0;
    for (std::size_t i = values.size(); i-- > 0; ++p) sum = (sum + values[i] * (p % max_weight + 1)) % 11;
    return static_cast<std::uint8_t>(sum);
}

std::optional<std::uint32_t> read_pharmacode_number(std::string_view text) {
    std::size_t i = !text.empty() && text.front() == '+' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!is_ascii_digit(text[i])) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value > 0xFFFFFFFFu) return std::nullopt;  // stop before a long digit string wraps
    }
    return static_cast<std::uint32_t>(value);
}

Result<Symbol> encode_legacy_1d_family(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    if (payload.empty()) return EncodeError::empty_input();
    switch (symbology) {
    case Symbology::Codabar: return encode_codabar(payload, options);
    case Symbology::Code11: return encode_code11(payload, options);
    case Symbology::Msi: return encode_msi(payload, options);
    case Symbology::Plessey: return encode_plessey(payload, options);
    case Symbology::Telepen:
    case Symbology::TelepenNum: return encode_telepen(symbology, payload, options);
    case Symbology::Pharmacode: return encode_pharmacode(payload, options);
    case Symbology::Pharmacode2t: return encode_pharmacode_two_track(payload, options);
    case Symbology::KoreaPost: return encode_korea_post(payload, options);
    case Symbology::Flattermarken: return encode_flattermarken(payload, options);
    default: return EncodeError::unsupported_symbology(symbology_id(symbology));
    }
}

}  // namespace orvantis
