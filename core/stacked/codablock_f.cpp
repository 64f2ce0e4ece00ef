// Codablock F: the expanded entry list is analysed once, then rows are planned for a
// growing column count until at most 44 rows hold the data; the rows are then written
// as Code 128 values and drawn with the Code 128 patterns.
#include "core/stacked/codablock_f.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/families.h"
#include "core/grid_budget.h"
#include "core/linear/code128.h"

namespace orvantis {

namespace {

// Row plan flags, one set per expanded position.
constexpr std::uint8_t SET_A = 1;
constexpr std::uint8_t SET_B = 2;
constexpr std::uint8_t SET_C = 4;
constexpr std::uint8_t ANY_SET = SET_A | SET_B | SET_C;
constexpr std::uint8_t ROW_END = 8;    // the last position of a row
constexpr std::uint8_t SHIFT = 16;     // encoded through a Code 128 Shift
constexpr std::uint8_t FILL = 32;      // the row is padded after this position

constexpr std::size_t MIN_COLUMNS = 4;
constexpr std::size_t MAX_COLUMNS = 62;
constexpr std::size_t MAX_ROWS = 44;
// Every data column holds at most two entries (a digit pair), so no longer list can fit.
constexpr std::size_t MAX_ENTRIES = 2 * MAX_COLUMNS * MAX_ROWS;

constexpr std::uint8_t SELECTOR_A = 98;

// Per expanded position: the sets that can carry it and the runs that start there.
struct CodablockCharInfo {
    std::uint8_t sets = 0;  // SET_A | SET_B | SET_C bits
    bool fnc4 = false;
    std::uint16_t a_run = 0;
    std::uint16_t b_run = 0;
    std::uint16_t c_digits = 0;
};

struct RowPlan {
    std::vector<std::uint8_t> flags;
    std::size_t rows = 0;
};

std::vector<std::uint8_t> expand_entries(std::string_view payload) {
    std::vector<std::uint8_t> entries;
    entries.reserve(payload.size() * 2);
    for (char ch : payload) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b >= 128) {
            entries.push_back(CODABLOCK_FNC4);
            entries.push_back(static_cast<std::uint8_t>(b - 128));
        } else {
            entries.push_back(b);
        }
    }
    return entries;
}

std::vector<CodablockCharInfo> analyse_entries(const std::vector<std::uint8_t>& entries) {
    const std::size_t n = entries.size();
    std::vector<CodablockCharInfo> info(n);
    for (std::size_t p = 0; p < n; ++p) {
        const std::uint8_t e = entries[p];
        CodablockCharInfo& ci = info[p];
        if (e == CODABLOCK_FNC4) {
            ci.sets = SET_A | SET_B;
            ci.fnc4 = true;
        } else if (e < 32) {
            ci.sets = SET_A;
        } else if (e >= '0' && e <= '9' && !(p > 0 && entries[p - 1] == CODABLOCK_FNC4)) {
            ci.sets = SET_A | SET_B | SET_C;
        } else if (e >= 96) {
            ci.sets = SET_B;
        } else {
            ci.sets = SET_A | SET_B;
        }
    }
    // Runs from the end; `odd_digits[q]` counts 2 for each digit position q, q + 2, ...
    // up to the first that is not, which is what set C may take from q - 1.
    std::vector<std::uint16_t> odd_digits(n + 2, 0);
    for (std::size_t p = n; p-- > 0;) {
        CodablockCharInfo& ci = info[p];
        const std::uint16_t next_a = p + 1 < n ? info[p + 1].a_run : 0;
        const std::uint16_t next_b = p + 1 < n ? info[p + 1].b_run : 0;
        ci.a_run = (ci.sets & SET_A) ? static_cast<std::uint16_t>(next_a + 1) : 0;
        ci.b_run = (ci.sets & SET_B) ? static_cast<std::uint16_t>(next_b + 1) : 0;
        odd_digits[p] = (ci.sets & SET_C) ? static_cast<std::uint16_t>(2 + odd_digits[p + 2]) : 0;
        if ((ci.sets & SET_C) && p + 1 < n) ci.c_digits = odd_digits[p + 1];
    }
    return info;
}

// The digits in whole pairs from p that fit into c columns.
std::size_t remaining_digits(const std::vector<CodablockCharInfo>& info, std::size_t p, std::size_t c) {
    return 2 * std::min<std::size_t>(c, info[p].c_digits / 2);
}

std::uint8_t preferred_set(const CodablockCharInfo& ci) { return ci.a_run > ci.b_run ? SET_A : SET_B; }

RowPlan plan_rows(const std::vector<CodablockCharInfo>& info, std::size_t u) {
    const std::size_t n = info.size();
    RowPlan plan;
    plan.flags.assign(n, 0);
    std::vector<std::uint8_t>& flags = plan.flags;
    std::size_t p = 0;
    std::size_t c = 0;
    auto end_early = [&] {
        flags[p - 1] |= ROW_END | FILL;
        c = 0;
    };
    do {
        // The row's first data column: its start set, or a digit pair in set C.
        std::uint8_t s = preferred_set(info[p]);
        const std::size_t start_digits = remaining_digits(info, p, u);
        if (start_digits >= 4 &&
            (p + 1 == n || info[p + 1].c_digits == 0 || start_digits >= remaining_digits(info, p + 1, u - 1))) {
            s = SET_C;
            flags[p] |= SET_C;
            p += 2;
        } else {
            flags[p] |= s;
            p += 1;
        }
        c = u - 1;
        while (c > 0 && p < n) {
            const CodablockCharInfo& ci = info[p];
            const bool f = ci.fnc4;
            if (s != SET_C) {
                if (ci.sets & SET_C && c != 1) {
                    const std::size_t v = remaining_digits(info, p, c - 1);
                    if (v >= 4 && (p + 1 == n || c < 3 || info[p + 1].c_digits == 0 ||
                                   v > remaining_digits(info, p + 1, c - 2))) {
                        flags[p] |= SET_C;
                        s = SET_C;
                        p += 2;
                        c -= 2;
                        continue;
                    }
                }
                const std::uint8_t other = s == SET_A ? SET_B : SET_A;
                const std::size_t own_run = s == SET_A ? ci.a_run : ci.b_run;
                const std::size_t other_run = s == SET_A ? ci.b_run : ci.a_run;
                const bool must_leave = own_run == 0 || (f && own_run == 1);
                if (must_leave) {
                    if (c == 1 || (f && c == 2)) {
                        end_early();
                    } else if (other_run == 1 || (f && other_run == 2)) {
                        if (f) {  // the marker stays in s; the byte behind it is shifted
                            p += 1;
                            c -= 1;
                        }
                        flags[p] |= SHIFT;
                        p += 1;
                        c -= 2;
                    } else {
                        flags[p] |= other;
                        s = other;
                        p += 1;
                        c -= 2;
                    }
                } else if (f && c == 1) {
                    end_early();  // FNC4 and its byte stay in one row
                } else {
                    p += 1;
                    c -= 1;
                }
            } else if (ci.c_digits > 0) {
                p += 2;
                c -= 1;
            } else if (c == 1 || (f && c == 2)) {
                end_early();
            } else {
                s = preferred_set(ci);
                flags[p] |= s;
                p += 1;
                c -= 2;
            }
        }
        flags[p - 1] |= ROW_END;
        ++plan.rows;
    } while (p < n);
    // The last row needs two free columns for K1 and K2, else they open one more row.
    if (c == 1) {
        flags[n - 1] |= FILL;
        ++plan.rows;
    } else if (c == 0) {
        ++plan.rows;
    } else if (c > 2) {
        flags[n - 1] |= FILL;
    }
    return plan;
}

std::size_t floor_sqrt(std::size_t n) {
    std::size_t r = 0;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

std::uint8_t switch_value(std::uint8_t set) {
    return set == SET_A ? CODE128_CODE_A : set == SET_B ? CODE128_CODE_B : CODE128_CODE_C;
}

// Padding that changes nothing: alternate switches between sets C and B.
void append_fillers(std::vector<std::uint8_t>& row, std::size_t count, std::uint8_t& s) {
    for (std::size_t i = 0; i < count; ++i) {
        if (s == SET_C) {
            row.push_back(CODE128_CODE_B);
            s = SET_B;
        } else {
            row.push_back(CODE128_CODE_C);
            s = SET_C;
        }
    }
}

CodablockSet as_set(std::uint8_t s) { return static_cast<CodablockSet>(s); }

// Writes the Code 128 values of every row (start to the value before the row check), then
// appends the row check.
std::vector<std::vector<std::uint8_t>> build_rows(const std::vector<std::uint8_t>& entries, const RowPlan& plan,
                                                  std::size_t u, unsigned k1, unsigned k2) {
    const std::size_t n = entries.size();
    const std::vector<std::uint8_t>& flags = plan.flags;
    std::vector<std::vector<std::uint8_t>> rows(plan.rows);
    std::size_t p = 0;
    for (std::size_t r = 0; r < plan.rows; ++r) {
        std::vector<std::uint8_t>& row = rows[r];
        row.reserve(u + 4);
        const bool last = r + 1 == plan.rows;
        const unsigned indicator = r == 0 ? static_cast<unsigned>(plan.rows - 2) : static_cast<unsigned>(r + 42);
        std::uint8_t s = SET_B;
        row.push_back(CODE128_START_A);
        if (p < n) {
            s = flags[p] & ANY_SET;
            if (s == 0) internal_failure("Codablock F row without a start set");
            row.push_back(s == SET_A ? SELECTOR_A : switch_value(s));
            append_codablock_number(row, indicator, as_set(s));
            std::size_t c = u;
            while (c > 0 && p < n) {
                if (c < u && (flags[p] & ANY_SET)) {
                    s = flags[p] & ANY_SET;
                    row.push_back(switch_value(s));
                    c -= 1;
                }
                if (flags[p] & SHIFT) {
                    row.push_back(CODE128_SHIFT);
                    append_codablock_char(row, as_set(s == SET_A ? SET_B : SET_A), entries[p]);
                    c -= 2;
                } else if (s == SET_C) {
                    row.push_back(static_cast<std::uint8_t>(10 * (entries[p] - '0') + (entries[p + 1] - '0')));
                    p += 1;
                    c -= 1;
                } else {
                    append_codablock_char(row, as_set(s), entries[p]);
                    c -= 1;
                }
                if (flags[p] & (ROW_END | FILL)) {
                    if (last) c = c > 2 ? c - 2 : 0;
                    append_fillers(row, c, s);
                    c = 0;
                }
                p += 1;
            }
        } else {
            row.push_back(CODE128_CODE_B);
            append_codablock_number(row, indicator, CodablockSet::B);
            append_fillers(row, u - 2, s);
        }
        if (last) {
            append_codablock_number(row, k1, as_set(s));
            append_codablock_number(row, k2, as_set(s));
        }
        if (row.size() != u + 3) internal_failure("Codablock F row length");
        std::uint32_t sum = row[0];
        for (std::size_t k = 1; k < row.size(); ++k) sum += static_cast<std::uint32_t>(k) * row[k];
        row.push_back(static_cast<std::uint8_t>(sum % 103));
    }
    if (p != n) internal_failure("Codablock F plan and rows disagree");
    return rows;
}

// Dark runs of the given widths into a row of words, bar first, from module x.
std::size_t put_widths(std::uint64_t* words, std::size_t x, const std::uint8_t* widths, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 2 == 0)
            for (std::size_t k = 0; k < widths[i]; ++k) words[(x + k) / 64] |= std::uint64_t{1} << ((x + k) % 64);
        x += widths[i];
    }
    return x;
}

}  // namespace

void append_codablock_char(std::vector<std::uint8_t>& row, CodablockSet set, std::uint8_t entry) {
    if (set == CodablockSet::C) internal_failure("character in set C");
    if (entry == CODABLOCK_FNC4) {
        row.push_back(set == CodablockSet::A ? CODE128_CODE_A : CODE128_CODE_B);
    } else if (entry < 32) {
        if (set != CodablockSet::A) internal_failure("control character outside set A");
        row.push_back(static_cast<std::uint8_t>(entry + 64));
    } else if (entry < 128) {
        if (entry >= 96 && set != CodablockSet::B) internal_failure("lower-case character outside set B");
        row.push_back(static_cast<std::uint8_t>(entry - 32));
    } else {
        internal_failure("Codablock F entry out of range");
    }
}

void append_codablock_number(std::vector<std::uint8_t>& row, unsigned number, CodablockSet set) {
    if (number > 85) internal_failure("Codablock F number out of range");
    if (set == CodablockSet::C) row.push_back(static_cast<std::uint8_t>(number));
    else if (number < 32) row.push_back(static_cast<std::uint8_t>(number + 64));
    else if (number < 48) row.push_back(static_cast<std::uint8_t>(number - 32));
    else row.push_back(static_cast<std::uint8_t>(number - 22));
}

Result<Symbol> encode_codablock_f(std::string_view payload, const EncodeOptions& options) {
    if (payload.empty()) return EncodeError::empty_input();
    const std::size_t n = payload.size() + static_cast<std::size_t>(std::count_if(
        payload.begin(), payload.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 128; }));
    auto too_long = [n] { return EncodeError::invalid_length("Codablock F", "<= 2726 bytes", n); };
    if (n > MAX_ENTRIES) return too_long();

    const std::vector<std::uint8_t> entries = expand_entries(payload);
    const std::vector<CodablockCharInfo> info = analyse_entries(entries);
    std::size_t u = std::clamp(floor_sqrt(n), MIN_COLUMNS, MAX_COLUMNS);
    RowPlan plan = plan_rows(info, u);
    while (plan.rows > MAX_ROWS) {
        if (++u > MAX_COLUMNS) return too_long();
        plan = plan_rows(info, u);
    }
    if (plan.rows == 1) plan.rows = 2;

    // Check values over the payload bytes as given (an FNC4 marker does not count).
    unsigned k1 = 0, k2 = 0;
    for (std::size_t i = 0; i < payload.size(); ++i) {
        const unsigned b = static_cast<unsigned char>(payload[i]);
        k1 = static_cast<unsigned>((k1 + (i + 1) % 86 * b) % 86);
        k2 = static_cast<unsigned>((k2 + i % 86 * b) % 86);
    }
    const std::vector<std::vector<std::uint8_t>> rows = build_rows(entries, plan, u, k1, k2);

    // Grid: a dark line above every row and below the last; each row `h` modules high.
    // The height is worked out in 64 bits: a row height near 2^32 must neither wrap
    // (h + 1) nor the product on a 32-bit host.
    const std::uint64_t h = std::max<std::uint32_t>(options.row_height, 1);
    const std::size_t width = 11 * (u + 4) + 13;
    const std::size_t row_count = rows.size();
    const std::uint64_t height = row_count * (h + 1) + 1;
    if (auto refused = check_grid_budget(width, height, "row_height", options.row_height)) return std::move(*refused);
    BitMatrix grid(width, static_cast<std::size_t>(height));
    const std::size_t wpr = grid.words_per_row;
    std::vector<std::uint64_t> dark_line(wpr, ~std::uint64_t{0});
    if (width % 64) dark_line[wpr - 1] = (std::uint64_t{1} << (width % 64)) - 1;
    std::vector<std::uint64_t> line(wpr);
    for (std::size_t k = 0; k < row_count; ++k) {
        std::fill(line.begin(), line.end(), 0);
        std::size_t x = 0;
        for (std::uint8_t v : rows[k]) x = put_widths(line.data(), x, CODE128_PATTERNS[v].data(), 6);
        x = put_widths(line.data(), x, CODE128_STOP.data(), CODE128_STOP.size());
        if (x != width) internal_failure("Codablock F row width");
        const auto top = static_cast<std::size_t>(k * (h + 1));
        std::copy(dark_line.begin(), dark_line.end(), grid.row(top));
        for (std::size_t y = top + 1; y <= top + h; ++y) std::copy(line.begin(), line.end(), grid.row(y));
    }
    std::copy(dark_line.begin(), dark_line.end(), grid.row(row_count * (h + 1)));

    Symbol s;
    s.symbology = Symbology::CodablockF;
    s.kind = SymbologyKind::Stacked;
    s.modules = std::move(grid);
    s.quiet_zone = options.quiet_zone.value_or(10);
    s.human_readable = std::string(payload);
    s.version_label = "Codablock F (" + std::to_string(u + 5) + 'x' + std::to_string(row_count) + ')';
    s.iso15424 = "]O4";
    return s;
}

}  // namespace orvantis
