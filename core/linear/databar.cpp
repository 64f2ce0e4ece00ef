// GS1 DataBar family: GTIN parsing, the combinatorial character widths of ISO/IEC 24724,
// the checksums with their finder or check characters, and the one-row and stacked layouts.
#include "core/linear/databar.h"

#include <algorithm>
#include <span>
#include <vector>

#include "core/families.h"
#include "core/gs1.h"
#include "core/symbol.h"
#include "core/text.h"

namespace orvantis {
namespace {

// Each half of an Omnidirectional row: 23 elements, 48 modules.
constexpr std::size_t DATABAR_HALF_MODULES = 48;
// A stacked row is one 48-module half plus two more modules. The top row gets a dark then a light
// module after its half; the bottom row gets them before its half.
constexpr std::size_t DATABAR_STACKED_WIDTH = 50;

// Omnidirectional splits the 13-digit value in two halves of 4537077 = 2841 * 1597 values.
constexpr std::uint64_t DATABAR_HALF_RANGE = 4537077;
// Inside characters take values 0 to 1596 and outside characters 0 to 2840. Each half value splits
// as outside = half / 1597 and inside = half % 1597, and 2841 * 1597 gives DATABAR_HALF_RANGE.
constexpr std::uint32_t DATABAR_INSIDE_RANGE = 1597;
// A Limited value splits into left = value / 2013571 and right = value % 2013571. Since 2013571
// squared is above DATABAR_LIMITED_MAX_VALUE, the left character also stays in range.
constexpr std::uint64_t DATABAR_LIMITED_CHAR_RANGE = 2013571;
// A 13-digit value of 2 * 10^12 or more has a leading digit of 2 or above, which
// encode_databar_family rejects for Limited.
constexpr std::uint64_t DATABAR_LIMITED_MAX_VALUE = 2000000000000;

// Checksum weights: 3^k mod 79 for the 32 Omnidirectional elements, 3^k mod 89 for the
// 28 Limited ones (ISO/IEC 24724, checksum calculation).
template <std::size_t N>
constexpr std::array<std::uint8_t, N> powers_of_three(unsigned modulus) {
    // w[k] holds 3^k reduced by the modulus, starting from 3^0 = 1.
    std::array<std::uint8_t, N> w{};
    unsigned p = 1;
    for (std::size_t k = 0; k < N; ++k) {
        w[k] = static_cast<std::uint8_t>(p);
        // p stays below the modulus, so every weight fits in uint8_t for moduli under 256. With
        // modulus 79, for example, 27 * 3 = 81 becomes 2 at k = 4.
        p = p * 3 % modulus;
    }
    return w;
}
// One weight per element of the four 8-element Omnidirectional characters, in the order the
// checksum loop indexes them: 8 * c + j.
constexpr auto DATABAR_CHECKSUM_WEIGHTS = powers_of_three<32>(79);
constexpr auto DATABAR_LIMITED_CHECKSUM_WEIGHTS = powers_of_three<28>(89);

// Binomial coefficient C(n, r); 0 when r is out of 0..n.
std::int64_t combinations(int n, int r) {
    // Returning 0 lets compute_databar_widths pass negative or too-large arguments and have those
    // terms count nothing.
    if (r < 0 || n < 0 || r > n) return 0;
    // C(n, r) equals C(n, n - r), so the loop runs over the smaller side.
    r = std::min(r, n - r);
    std::int64_t c = 1;
    // After step i, c equals C(n - r + i, i), so each division is exact. For C(5, 2): i = 1 gives
    // 1 * 4 / 1 = 4, and i = 2 gives 4 * 5 / 2 = 10.
    for (int i = 1; i <= r; ++i) c = c * (n - r + i) / i;
    return c;
}

// Strips every leading copy of `prefix`.
void strip_prefixes(std::string_view& text, std::string_view prefix) {
    while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
}

// The group of a character value: the last row whose start does not exceed it.
template <typename Group>
const Group& find_group(std::span<const Group> groups, std::uint32_t value) {
    // This is a linear scan over groups sorted by start. The first start is 0, so every value
    // lands in a group; for example, inside value 400 picks the group starting at 336.
    std::size_t g = 0;
    while (g + 1 < groups.size() && groups[g + 1].start <= value) ++g;
    return groups[g];
}

// Appends runs of alternating colour; `dark` is the colour of the next run and flips.
class ModuleWriter {
public:
    explicit ModuleWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Appends `width` copies of the current colour, 0 for light and 1 for dark, and then flips the
    // colour so that runs alternate.
    void put(std::uint8_t width) {
        out_.insert(out_.end(), width, dark_);
        dark_ ^= 1;
    }
    void put(std::span<const std::uint8_t> widths) {
        for (std::uint8_t w : widths) put(w);
    }
    void put_reversed(std::span<const std::uint8_t> widths) {
        // The `i-- > 0` test walks from the last width to the first without wrapping the unsigned
        // index below zero.
        for (std::size_t i = widths.size(); i-- > 0;) put(widths[i]);
    }

private:
    std::vector<std::uint8_t>& out_;
    // Colour persists across calls, so a whole row must be written through one writer, in order.
    std::uint8_t dark_ = 0;  // every DataBar layout starts with a light element
};

// The guard is one light and one dark module, which matches the writer's starting colour.
constexpr std::array<std::uint8_t, 2> DATABAR_GUARD = {1, 1};

// The 96 modules of an Omnidirectional symbol: the left half (guard, character 1,
// left finder, character 2 reversed) then the right half (character 4, right finder
// reversed, character 3 reversed, guard).
std::vector<std::uint8_t> build_databar_omni_modules(std::uint64_t value) {
    // The value is below 10^13, so left is at most about 2.2 million and left / 1597 stays under
    // 2841. For example, value 1 gives left 0 and right 1.
    const std::uint64_t left = value / DATABAR_HALF_RANGE;
    const std::uint64_t right = value % DATABAR_HALF_RANGE;
    // The characters are ordered outside-left, inside-left, outside-right and inside-right.
    // Outside characters carry the quotient by 1597 and inside ones the remainder.
    const std::array<std::array<std::uint8_t, 8>, 4> chars = {
        compute_databar_char_widths(static_cast<std::int32_t>(left / DATABAR_INSIDE_RANGE), true),
        compute_databar_char_widths(static_cast<std::int32_t>(left % DATABAR_INSIDE_RANGE), false),
        compute_databar_char_widths(static_cast<std::int32_t>(right / DATABAR_INSIDE_RANGE), true),
        compute_databar_char_widths(static_cast<std::int32_t>(right % DATABAR_INSIDE_RANGE), false),
    };

    // The checksum is the weighted sum of all 32 element widths of the four characters, taken mod
    // 79, so it ranges over 0 to 78.
    unsigned checksum = 0;
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t j = 0; j < 8; ++j) checksum += chars[c][j] * DATABAR_CHECKSUM_WEIGHTS[8 * c + j];
    checksum %= 79;
    // Finder pairs (0, 8) and (8, 0) are not used: skip checksums 8 and 72.
    if (checksum >= 8) ++checksum;
    if (checksum >= 72) ++checksum;
    // Dividing by 9 and taking the remainder picks the left and right finders from the nine
    // patterns.
    const auto& left_finder = DATABAR_FINDERS[checksum / 9];
    const auto& right_finder = DATABAR_FINDERS[checksum % 9];

    std::vector<std::uint8_t> modules;
    modules.reserve(2 * DATABAR_HALF_MODULES);
    ModuleWriter w(modules);
    w.put(DATABAR_GUARD);
    // The left half holds 2 + 16 + 15 + 15 = 48 modules in 23 elements. An odd element count
    // leaves the writer on dark, so chars[3] begins with a dark element.
    w.put(chars[0]);
    w.put(left_finder);
    w.put_reversed(chars[1]);
    w.put(chars[3]);
    w.put_reversed(right_finder);
    w.put_reversed(chars[2]);
    w.put(DATABAR_GUARD);
    // This catches any character or finder whose widths do not add up to the expected module
    // count.
    if (modules.size() != 2 * DATABAR_HALF_MODULES) internal_failure("GS1 DataBar row is not 96 modules");
    return modules;
}

// Stacked (5 + 1 + 7 rows) and Stacked Omnidirectional (33 + 3 + 33 rows): the left
// half over the right half, each completed to 50 modules by a dark and a light module,
// with separator rows between them.
BitMatrix build_databar_stacked_grid(std::span<const std::uint8_t> modules, bool omni) {
    std::array<std::uint8_t, DATABAR_STACKED_WIDTH> top{};
    std::array<std::uint8_t, DATABAR_STACKED_WIDTH> bottom{};
    // top holds modules 0..47, a dark module at 48 and a light one at 49. bottom holds a dark
    // module at 0, a light one at 1 and modules 48..95 from 2 on.
    std::copy_n(modules.begin(), DATABAR_HALF_MODULES, top.begin());
    top[48] = 1;
    bottom[0] = 1;
    std::copy_n(modules.begin() + DATABAR_HALF_MODULES, DATABAR_HALF_MODULES, bottom.begin() + 2);

    // The grid is 13 rows tall for Stacked and 69 for Stacked Omnidirectional. The separator rows
    // sit between top_rows and top_rows + separators.
    const std::size_t top_rows = omni ? 33 : 5;
    const std::size_t separators = omni ? 3 : 1;
    const std::size_t bottom_rows = omni ? 33 : 7;
    BitMatrix grid(DATABAR_STACKED_WIDTH, top_rows + separators + bottom_rows);
    // Each dark column of a half is filled down every row of that half, which extends the
    // one-dimensional pattern vertically.
    for (std::size_t x = 0; x < DATABAR_STACKED_WIDTH; ++x) {
        if (top[x])
            for (std::size_t y = 0; y < top_rows; ++y) grid.set(x, y);
        if (bottom[x])
            for (std::size_t y = top_rows + separators; y < grid.height; ++y) grid.set(x, y);
    }
    // Separators leave four light modules at each end.
    for (std::size_t x = 4; x < DATABAR_STACKED_WIDTH - 4; ++x) {
        // Omnidirectional uses three separators. The first is the inverse of the top row, the
        // second is dark on even columns, and the third is the inverse of the bottom row.
        if (omni) {
            if (!top[x]) grid.set(x, top_rows);
            if (x % 2 == 0) grid.set(x, top_rows + 1);
            if (!bottom[x]) grid.set(x, top_rows + 2);
        } else if (!top[x] && !bottom[x]) {
            grid.set(x, top_rows);
        }
    }
    return grid;
}

Symbol build_databar_stacked_symbol(Symbology symbology, std::span<const std::uint8_t> modules,
                                    std::string human_readable, const EncodeOptions& options) {
    const SymbologyInfo& info = lookup_symbology_info(symbology);
    Symbol symbol;
    symbol.symbology = symbology;
    symbol.kind = SymbologyKind::Stacked;
    // Only DatabarStackedOmni selects the three-separator, 33-row layout; DatabarStacked gets 5
    // and 7 rows.
    symbol.modules = build_databar_stacked_grid(modules, symbology == Symbology::DatabarStackedOmni);
    // The quiet zone falls back to 1 when the caller sets none.
    symbol.quiet_zone = options.quiet_zone.value_or(1);
    symbol.human_readable = std::move(human_readable);
    symbol.version_label = info.name;
    symbol.iso15424 = info.iso15424;
    return symbol;
}

// The 74 modules of a Limited symbol: guard, left character, check character, right
// character, guard.
std::vector<std::uint8_t> build_databar_limited_modules(std::uint64_t value) {
    // Each Limited character carries one of the two parts of the value split by 2013571.
    const std::array<std::array<std::uint8_t, 14>, 2> chars = {
        compute_databar_limited_char_widths(static_cast<std::int32_t>(value / DATABAR_LIMITED_CHAR_RANGE)),
        compute_databar_limited_char_widths(static_cast<std::int32_t>(value % DATABAR_LIMITED_CHAR_RANGE)),
    };
    // The weighted sum of the 28 widths is taken mod 89. This yields 0 to 88, exactly the index
    // range of DATABAR_LIMITED_CHECK.
    unsigned checksum = 0;
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t j = 0; j < 14; ++j) checksum += chars[c][j] * DATABAR_LIMITED_CHECKSUM_WEIGHTS[14 * c + j];
    checksum %= 89;

    std::vector<std::uint8_t> modules;
    // The row is 2 + 26 + 18 + 26 + 2 = 74 modules.
    modules.reserve(74);
    ModuleWriter w(modules);
    w.put(DATABAR_GUARD);
    w.put(chars[0]);
    w.put(DATABAR_LIMITED_CHECK[checksum]);
    w.put(chars[1]);
    w.put(DATABAR_GUARD);
    if (modules.size() != 74) internal_failure("GS1 DataBar Limited row is not 74 modules");
    return modules;
}

}  // namespace

Result<DatabarGtin> parse_databar_gtin(std::string_view payload, const char* symbology_name) {
    // Prefixes are stripped only after trimming, so leading white space does not hide them.
    std::string_view text = trim_white_space(payload);
    // "[01]" is removed before "(01)". Any other text keeps its digits, and those count toward the
    // length.
    strip_prefixes(text, "[01]");
    strip_prefixes(text, "(01)");
    // Every non-digit is dropped here, so spaces or dashes inside the number are accepted.
    std::string digits = keep_ascii_digits(text);
    if (digits.size() != 13 && digits.size() != 14)
        return EncodeError::invalid_length(symbology_name, "13 or 14 digits", digits.size());
    // The check digit is computed over the first 13 digits, whichever length was given. Any error
    // from it is returned as is.
    Result<char> check = compute_gs1_check_digit(std::string_view(digits).substr(0, 13));
    if (!check) return std::move(check).error();
    if (digits.size() == 13) {
        digits += *check;
    } else if (digits[13] != *check) {
        return EncodeError::invalid_check_digit(symbology_name, static_cast<unsigned char>(*check),
                                                static_cast<unsigned char>(digits[13]));
    }
    DatabarGtin gtin;
    // Only the first 13 digits form the encoded value, since the check digit follows from them.
    // The value therefore stays below 10^13.
    for (std::size_t i = 0; i < 13; ++i) gtin.value = gtin.value * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    // The reserve covers 18 characters: four for "(01)" and fourteen digits.
    gtin.human_readable.reserve(18);
    gtin.human_readable = "(01)";
    gtin.human_readable += digits;
    return gtin;
}

DatabarWidths compute_databar_widths(std::int32_t value, int modules, int elements, int widest, bool no_narrow) {
    // DatabarWidths has 7 slots, which limits `elements` to 7; values and widths must be positive.
    if (elements < 1 || elements > static_cast<int>(DatabarWidths{}.size()) || value < 0 || widest < 1)
        internal_failure("GS1 DataBar widths out of range");
    DatabarWidths widths{};
    std::int64_t v = value;
    int n = modules;
    unsigned narrow_mask = 0;
    int bar = 0;
    // Every element except the last takes widths from 1 upward. It subtracts from v the number of
    // lists that begin with each width until v goes negative, which marks the width whose block
    // holds the value.
    for (; bar < elements - 1; ++bar) {
        int width = 1;
        std::int64_t sub = 0;
        // Bit `bar` is set for width 1 and cleared by the loop's increment. narrow_mask is nonzero
        // while an earlier element or the current width is 1.
        narrow_mask |= 1u << bar;
        for (;; ++width, narrow_mask &= ~(1u << bar)) {
            // Completions of the remaining elements with this width...
            sub = combinations(n - width - 1, elements - bar - 2);
            // ...less those without a narrow element, where one is required...
            if (!no_narrow && narrow_mask == 0 && n - width - (elements - bar - 1) >= elements - bar - 1)
                sub -= combinations(n - width - (elements - bar), elements - bar - 2);
            // ...less those with an element wider than `widest`.
            if (elements - bar - 1 > 1) {
                std::int64_t wider = 0;
                // For each too-large width mxw of one remaining element, the rest are counted. The
                // multiplier then accounts for every position that element can take.
                for (int mxw = n - width - (elements - bar - 2); mxw > widest; --mxw)
                    wider += combinations(n - width - mxw - 1, elements - bar - 3);
                sub -= wider * (elements - 1 - bar);
            } else if (n - width > widest) {
                --sub;
            }
            v -= sub;
            if (v < 0) break;
            // A value past every combination would run the width past `widest` and the modules left.
            if (width >= widest || width >= n) internal_failure("GS1 DataBar character value out of range");
        }
        // Adding back the last block gives v's offset within the chosen width. For example, with
        // modules 4, elements 2, widest 3 and value 1, width 1 leaves v 0, width 2 makes it -1,
        // and restoring gives 0, so the result is (2, 2).
        v += sub;
        n -= width;
        widths[static_cast<std::size_t>(bar)] = static_cast<std::uint8_t>(width);
    }
    // The last element takes whatever modules are left, which must lie between 1 and `widest`.
    if (n < 1 || n > widest) internal_failure("GS1 DataBar character value out of range");
    widths[static_cast<std::size_t>(bar)] = static_cast<std::uint8_t>(n);
    return widths;
}

std::array<std::uint8_t, 8> compute_databar_char_widths(std::int32_t value, bool outside) {
    // Outside values run from 0 to 2840 and inside values from 0 to 1596, which are the ranges
    // DATABAR_INSIDE_RANGE splits into.
    if (value < 0 || value > (outside ? 2840 : 1596)) internal_failure("GS1 DataBar character value out of range");
    const auto u = static_cast<std::uint32_t>(value);
    const DatabarGroup& g = find_group<DatabarGroup>(outside ? std::span<const DatabarGroup>(DATABAR_OUTSIDE_GROUPS)
                                                             : std::span<const DatabarGroup>(DATABAR_INSIDE_GROUPS),
                                                     u);
    // The offset within the group splits by the group's combination count. For example, inside
    // value 400 has offset 64 in the 336 group, giving quotient 3 and remainder 4.
    const auto quotient = static_cast<std::int32_t>((u - g.start) / g.combinations);
    const auto remainder = static_cast<std::int32_t>((u - g.start) % g.combinations);
    // Odd and even modules add up to 16 for outside characters and 15 for inside ones. For inside
    // value 400 this means 7 odd and 8 even modules, with widest widths 4 and 5.
    const int even_modules = (outside ? 16 : 15) - g.odd_modules;
    const int widest_even = 9 - g.widest_odd;
    DatabarWidths odd, even;
    // Outside characters number their odd widths by the quotient without the narrow rule. Inside
    // characters swap this, so the quotient numbers the even widths.
    if (outside) {
        odd = compute_databar_widths(quotient, g.odd_modules, 4, g.widest_odd, true);
        even = compute_databar_widths(remainder, even_modules, 4, widest_even, false);
    } else {
        odd = compute_databar_widths(remainder, g.odd_modules, 4, g.widest_odd, false);
        even = compute_databar_widths(quotient, even_modules, 4, widest_even, true);
    }
    std::array<std::uint8_t, 8> widths{};
    // The widths are interleaved odd first, so index 0 is the first odd element, as ModuleWriter
    // and the checksum weights expect.
    for (std::size_t i = 0; i < 4; ++i) {
        widths[2 * i] = odd[i];
        widths[2 * i + 1] = even[i];
    }
    return widths;
}

std::array<std::uint8_t, 14> compute_databar_limited_char_widths(std::int32_t value) {
    if (value < 0 || static_cast<std::uint64_t>(value) >= DATABAR_LIMITED_CHAR_RANGE)
        internal_failure("GS1 DataBar Limited character value out of range");
    const auto u = static_cast<std::uint32_t>(value);
    // Each Limited group gives its own widest even width, rather than one derived from widest_odd.
    const DatabarLimitedGroup& g = find_group<DatabarLimitedGroup>(DATABAR_LIMITED_GROUPS, u);
    // The quotient numbers the seven odd widths without the narrow rule. The remainder numbers the
    // even widths under that rule, in the 26 - odd_modules modules left.
    const DatabarWidths odd = compute_databar_widths(static_cast<std::int32_t>((u - g.start) / g.combinations),
                                                     g.odd_modules, 7, g.widest_odd, true);
    const DatabarWidths even = compute_databar_widths(static_cast<std::int32_t>((u - g.start) % g.combinations),
                                                      26 - g.odd_modules, 7, g.widest_even, false);
    std::array<std::uint8_t, 14> widths{};
    for (std::size_t i = 0; i < 7; ++i) {
        widths[2 * i] = odd[i];
        widths[2 * i + 1] = even[i];
    }
    return widths;
}

Result<Symbol> encode_databar_family(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    switch (symbology) {
    case Symbology::DatabarOmni:
    case Symbology::DatabarTrunc:
    case Symbology::DatabarStacked:
    case Symbology::DatabarStackedOmni: {
        // The error text comes from the symbology's registered name. All four variants share the
        // same 96-module row built here.
        Result<DatabarGtin> gtin = parse_databar_gtin(payload, lookup_symbology_info(symbology).name);
        if (!gtin) return std::move(gtin).error();
        const std::vector<std::uint8_t> modules = build_databar_omni_modules(gtin->value);
        // Omnidirectional and Truncated both go to one linear row. Any difference between them is
        // left to build_linear_symbol.
        if (symbology == Symbology::DatabarOmni || symbology == Symbology::DatabarTrunc)
            return build_linear_symbol(symbology, modules, std::move(gtin->human_readable), options);
        // The stacked variants fold that same row into two halves.
        return build_databar_stacked_symbol(symbology, modules, std::move(gtin->human_readable), options);
    }
    case Symbology::DatabarLtd: {
        Result<DatabarGtin> gtin = parse_databar_gtin(payload, "GS1 DataBar Limited");
        if (!gtin) return std::move(gtin).error();
        // A value of 2 * 10^12 or more means the leading GTIN digit is 2 or above. For example, a
        // payload of "(01)2" followed by twelve digits is rejected.
        if (gtin->value >= DATABAR_LIMITED_MAX_VALUE)
            return EncodeError::invalid_option("GS1 DataBar Limited indicator digit must be 0 or 1");
        const std::vector<std::uint8_t> modules = build_databar_limited_modules(gtin->value);
        return build_linear_symbol(symbology, modules, std::move(gtin->human_readable), options);
    }
    // Every symbology not handled above is reported as unsupported by its id.
    default: return EncodeError::unsupported_symbology(symbology_id(symbology));
    }
}

// ISO/IEC 24724, the GS1 DataBar Limited check characters, indexed by the checksum.
const std::array<std::array<std::uint8_t, 14>, 89> DATABAR_LIMITED_CHECK = {{
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1},  // 0
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 1, 1},  // 1
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1, 1},  // 2
    {1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1},  // 3
    {1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 3, 1, 1, 1},  // 4
    {1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1},  // 5
    {1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 1, 1},  // 6
    {1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 3, 1, 1, 1},  // 7
    {1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 3, 1, 1, 1},  // 8
    {1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 3, 1, 1, 1},  // 9
    {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1},  // 10
    {1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 3, 1, 1, 1},  // 11
    {1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1},  // 12
    {1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1},  // 13
    {1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1},  // 14
    {1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1},  // 15
    {1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 1},  // 16
    {1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1},  // 17
    {1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1},  // 18
    {1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1},  // 19
    {1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1},  // 20
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 3, 1, 1},  // 21
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1},  // 22
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 1, 1, 1},  // 23
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 2, 1, 1},  // 24
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1},  // 25
    {1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 2, 1, 1, 1},  // 26
    {1, 1, 1, 1, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1},  // 27
    {1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1, 1},  // 28
    {1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 1},  // 29
    {1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 2, 1, 1, 1},  // 30
    {1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1},  // 31
    {1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1},  // 32
    {1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1},  // 33
    {1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1},  // 34
    {1, 1, 1, 3, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},  // 35
    {1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1},  // 36
    {1, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1},  // 37
    {1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1},  // 38
    {1, 2, 1, 1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1},  // 39
    {1, 2, 1, 2, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},  // 40
    {1, 3, 1, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},  // 41
    {1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 1},  // 42
    {1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 2, 1, 1},  // 43
    {1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 2, 1, 1},  // 44
    {1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1},  // 45
    {1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1},  // 46
    {1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 3, 1, 1},  // 47
    {1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1},  // 48
    {1, 1, 1, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1, 1},  // 49
    {1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1},  // 50
    {1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1},  // 51
    {1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1, 1},  // 52
    {1, 1, 1, 2, 1, 1, 2, 2, 1, 1, 2, 1, 1, 1},  // 53
    {1, 1, 1, 2, 1, 2, 2, 1, 1, 1, 2, 1, 1, 1},  // 54
    {1, 1, 1, 3, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1},  // 55
    {1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1},  // 56
    {1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1, 1},  // 57
    {1, 2, 1, 2, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1},  // 58
    {1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 3, 1, 1},  // 59
    {1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1},  // 60
    {1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 1, 1, 1},  // 61
    {1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1},  // 62
    {1, 1, 1, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1, 1},  // 63
    {1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 2, 2, 1, 1},  // 64
    {1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1},  // 65
    {1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 1, 1, 1},  // 66
    {1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 1},  // 67
    {1, 2, 1, 1, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1},  // 68
    {1, 2, 1, 2, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1},  // 69
    {1, 3, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1},  // 70
    {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1},  // 71
    {1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1},  // 72
    {1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1, 1},  // 73
    {1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1},  // 74
    {1, 1, 2, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1, 1},  // 75
    {1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1, 1},  // 76
    {1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 1, 1},  // 77
    {1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 1},  // 78
    {1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1},  // 79
    {2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1},  // 80
    {2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1, 1},  // 81
    {2, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1},  // 82
    {2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1, 1},  // 83
    {2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1, 1},  // 84
    {2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 1},  // 85
    {2, 1, 1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 1},  // 86
    {2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1},  // 87
    {2, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1},  // 88
}};

}  // namespace orvantis
