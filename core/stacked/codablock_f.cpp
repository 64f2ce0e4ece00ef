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
constexpr std::uint8_t ROW_END = 8;  // the last position of a row
constexpr std::uint8_t SHIFT = 16;   // encoded through a Code 128 Shift
constexpr std::uint8_t FILL = 32;    // the row is padded after this position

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

// The digits in whole pairs from `pos` that set C fits into `columns` columns.
std::size_t remaining_digits(const std::vector<CodablockCharInfo>& info, std::size_t pos, std::size_t columns) {
    return 2 * std::min<std::size_t>(columns, info[pos].c_digits / 2);
}

std::uint8_t preferred_set(const CodablockCharInfo& ci) { return ci.a_run > ci.b_run ? SET_A : SET_B; }

// Lays the expanded entries out in rows of `data_columns` data columns (the start, set
// selector, row indicator and row check sit outside them); returns a flag set for every
// entry and the row count. SET_A, SET_B or SET_C on an entry switches to that set there (on
// a row's first entry: the row's start set); SHIFT sends one entry through a Code 128 Shift;
// ROW_END marks a row's last entry; FILL pads the rest of that row with filler switches.
// Costs in columns: a character 1, a digit pair in set C 1, a switch 1 more, a Shift and
// its character 2. Choices: set C where it carries at least four digits and more than it
// would from the next entry on; a row stays in its set while that set carries the entries,
// takes a Shift for a single entry of the other set, and otherwise switches; a new row
// starts, and a row leaving set C goes on, in the set with the longer run. An FNC4 marker
// and its byte never split across rows. The last row keeps two columns for the checks K1 and K2, or one
// more row is opened for them. `info` is not empty; build_rows writes exactly this plan.
//
// Names: `pos` is the next entry to place, `free_columns` the data columns still free in the
// current row, `set` the row's current set, `fnc4` whether the entry at `pos` is an FNC4
// marker, `digits_in_c` the digits a switch to set C at `pos` would carry.
RowPlan plan_rows(const std::vector<CodablockCharInfo>& info, std::size_t data_columns) {
    const std::size_t n = info.size();
    RowPlan plan;
    plan.flags.assign(n, 0);
    std::vector<std::uint8_t>& flags = plan.flags;
    std::size_t pos = 0;
    std::size_t free_columns = 0;
    auto end_row_early = [&] {
        flags[pos - 1] |= ROW_END | FILL;
        free_columns = 0;
    };
    do {
        // The row's first data column: its start set, or a digit pair in set C.
        std::uint8_t set = preferred_set(info[pos]);
        const std::size_t start_digits = remaining_digits(info, pos, data_columns);
        if (start_digits >= 4 && (pos + 1 == n || info[pos + 1].c_digits == 0 ||
                                  start_digits >= remaining_digits(info, pos + 1, data_columns - 1))) {
            set = SET_C;
            flags[pos] |= SET_C;
            pos += 2;
        } else {
            flags[pos] |= set;
            pos += 1;
        }
        free_columns = data_columns - 1;
        while (free_columns > 0 && pos < n) {
            const CodablockCharInfo& ci = info[pos];
            const bool fnc4 = ci.fnc4;
            if (set != SET_C) {
                if (ci.sets & SET_C && free_columns != 1) {
                    const std::size_t digits_in_c = remaining_digits(info, pos, free_columns - 1);
                    if (digits_in_c >= 4 && (pos + 1 == n || free_columns < 3 || info[pos + 1].c_digits == 0 ||
                                             digits_in_c > remaining_digits(info, pos + 1, free_columns - 2))) {
                        flags[pos] |= SET_C;
                        set = SET_C;
                        pos += 2;
                        free_columns -= 2;
                        continue;
                    }
                }
                const std::uint8_t other = set == SET_A ? SET_B : SET_A;
                const std::size_t own_run = set == SET_A ? ci.a_run : ci.b_run;
                const std::size_t other_run = set == SET_A ? ci.b_run : ci.a_run;
                const bool must_leave = own_run == 0 || (fnc4 && own_run == 1);
                if (must_leave) {
                    if (free_columns == 1 || (fnc4 && free_columns == 2)) {
                        end_row_early();
                    } else if (other_run == 1 || (fnc4 && other_run == 2)) {
                        if (fnc4) {  // the marker stays in the row's set; the byte behind it is shifted
                            pos += 1;
                            free_columns -= 1;
                        }
                        flags[pos] |= SHIFT;
                        pos += 1;
                        free_columns -= 2;
                    } else {
                        flags[pos] |= other;
                        set = other;
                        pos += 1;
                        free_columns -= 2;
                    }
                } else if (fnc4 && free_columns == 1) {
                    end_row_early();  // FNC4 and its byte stay in one row
                } else {
                    pos += 1;
                    free_columns -= 1;
                }
            } else if (ci.c_digits > 0) {
                pos += 2;
                free_columns -= 1;
            } else if (free_columns == 1 || (fnc4 && free_columns == 2)) {
                end_row_early();
            } else {
                set = preferred_set(ci);
                flags[pos] |= set;
                pos += 1;
                free_columns -= 2;
            }
        }
        flags[pos - 1] |= ROW_END;
        ++plan.rows;
    } while (pos < n);
    // The last row needs two free columns for K1 and K2, else they open one more row.
    if (free_columns == 1) {
        flags[n - 1] |= FILL;
        ++plan.rows;
    } else if (free_columns == 0) {
        ++plan.rows;
    } else if (free_columns > 2) {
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
                                                  std::size_t data_columns, unsigned k1, unsigned k2) {
    const std::size_t n = entries.size();
    const std::vector<std::uint8_t>& flags = plan.flags;
    std::vector<std::vector<std::uint8_t>> rows(plan.rows);
    std::size_t pos = 0;
    for (std::size_t r = 0; r < plan.rows; ++r) {
        std::vector<std::uint8_t>& row = rows[r];
        row.reserve(data_columns + 4);
        const bool last = r + 1 == plan.rows;
        const unsigned indicator = r == 0 ? static_cast<unsigned>(plan.rows - 2) : static_cast<unsigned>(r + 42);
        std::uint8_t set = SET_B;
        row.push_back(CODE128_START_A);
        if (pos < n) {
            set = flags[pos] & ANY_SET;
            if (set == 0) internal_failure("Codablock F row without a start set");
            row.push_back(set == SET_A ? SELECTOR_A : switch_value(set));
            append_codablock_number(row, indicator, as_set(set));
            std::size_t free_columns = data_columns;
            while (free_columns > 0 && pos < n) {
                if (free_columns < data_columns && (flags[pos] & ANY_SET)) {
                    set = flags[pos] & ANY_SET;
                    row.push_back(switch_value(set));
                    free_columns -= 1;
                }
                if (flags[pos] & SHIFT) {
                    row.push_back(CODE128_SHIFT);
                    append_codablock_char(row, as_set(set == SET_A ? SET_B : SET_A), entries[pos]);
                    free_columns -= 2;
                } else if (set == SET_C) {
                    row.push_back(static_cast<std::uint8_t>(10 * (entries[pos] - '0') + (entries[pos + 1] - '0')));
                    pos += 1;
                    free_columns -= 1;
                } else {
                    append_codablock_char(row, as_set(set), entries[pos]);
                    free_columns -= 1;
                }
                if (flags[pos] & (ROW_END | FILL)) {
                    if (last) free_columns = free_columns > 2 ? free_columns - 2 : 0;
                    append_fillers(row, free_columns, set);
                    free_columns = 0;
                }
                pos += 1;
            }
        } else {
            row.push_back(CODE128_CODE_B);
            append_codablock_number(row, indicator, CodablockSet::B);
            append_fillers(row, data_columns - 2, set);
        }
        if (last) {
            append_codablock_number(row, k1, as_set(set));
            append_codablock_number(row, k2, as_set(set));
        }
        if (row.size() != data_columns + 3) internal_failure("Codablock F row length");
        std::uint32_t sum = row[0];
        for (std::size_t k = 1; k < row.size(); ++k) sum += static_cast<std::uint32_t>(k) * row[k];
        row.push_back(static_cast<std::uint8_t>(sum % 103));
    }
    if (pos != n) internal_failure("Codablock F plan and rows disagree");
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
    const std::size_t n =
        payload.size() + static_cast<std::size_t>(std::count_if(payload.begin(), payload.end(), [](char ch) {
            return static_cast<unsigned char>(ch) >= 128;
        }));
    auto too_long = [n] { return EncodeError::invalid_length("Codablock F", "<= 2726 bytes", n); };
    if (n > MAX_ENTRIES) return too_long();

    const std::vector<std::uint8_t> entries = expand_entries(payload);
    const std::vector<CodablockCharInfo> info = analyse_entries(entries);
    std::size_t data_columns = std::clamp(floor_sqrt(n), MIN_COLUMNS, MAX_COLUMNS);
    RowPlan plan = plan_rows(info, data_columns);
    while (plan.rows > MAX_ROWS) {
        if (++data_columns > MAX_COLUMNS) return too_long();
        plan = plan_rows(info, data_columns);
    }
    if (plan.rows == 1) plan.rows = 2;

    // Check values over the payload bytes as given (an FNC4 marker does not count).
    unsigned k1 = 0, k2 = 0;
    for (std::size_t i = 0; i < payload.size(); ++i) {
        const unsigned b = static_cast<unsigned char>(payload[i]);
        k1 = static_cast<unsigned>((k1 + (i + 1) % 86 * b) % 86);
        k2 = static_cast<unsigned>((k2 + i % 86 * b) % 86);
    }
    const std::vector<std::vector<std::uint8_t>> rows = build_rows(entries, plan, data_columns, k1, k2);

    // Grid: a dark line above every row and below the last; each row `h` modules high.
    // The height is worked out in 64 bits: a row height near 2^32 must neither wrap
    // (h + 1) nor the product on a 32-bit host.
    const std::uint64_t h = std::max<std::uint32_t>(options.row_height, 1);
    const std::size_t width = 11 * (data_columns + 4) + 13;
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
    s.version_label = "Codablock F (" + std::to_string(data_columns + 5) + 'x' + std::to_string(row_count) + ')';
    s.iso15424 = "]O4";
    return s;
}

}  // namespace orvantis
