// The Code 128 family: plain Code 128, GS1-128, EAN-14, SSCC-18, UPU S10, DPD and
// HIBC Code 128 all share one code-set optimiser and one module builder.
#include "core/linear/code128.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/families.h"
#include "core/gs1.h"
#include "core/payloads.h"
#include "core/text.h"

namespace orvantis {

namespace {

enum CodeSet : std::uint8_t { SET_A = 0, SET_B = 1, SET_C = 2 };

// A cost no real path reaches; it also marks a set that cannot take the byte.
constexpr std::uint32_t IMPOSSIBLE = 1'000'000;

enum class Step : std::uint8_t {
    Plain,   // encode here in this set (FNC1 for a GS byte in GS1 mode)
    Switch,  // emit the switch codeword, go on at the same position in `set`
    Shift,   // emit Shift and the byte's value in the other of sets A and B
};

// One step of a cheapest path; `advance` is how far the step moves the position
// (0 for a switch, 2 for a set C digit pair, else 1).
struct Action {
    std::uint8_t advance;
    CodeSet set;
    Step step;
};

// Row i of the optimiser's tables: per set, the fewest codewords that encode bytes
// i.. when the symbol is in that set at position i, and the first step of such a path.
struct PlanRow {
    std::uint32_t cost[3];
    Action action[3];
};

std::uint32_t capped(std::uint32_t cost, std::uint32_t extra) { return std::min(cost + extra, IMPOSSIBLE); }

// Value of byte b (below 128) in set A or B; set A maps the control characters after the upper-case block.
std::uint8_t value_in_set(CodeSet set, std::uint8_t b) {
    if (set == SET_A && b < 32) return static_cast<std::uint8_t>(b + 64);
    return static_cast<std::uint8_t>(b - 32);
}

CodeSet other_of_a_and_b(CodeSet set) { return set == SET_A ? SET_B : SET_A; }

// The optimiser's rows, on the stack for data of up to 127 bytes (nearly every label)
// and on the heap beyond. Every row is written before it is read, so the table
// starts uninitialised.
class PlanTable {
public:
    explicit PlanTable(std::size_t rows)
        : rows_(rows <= LOCAL_ROWS ? local_.data() : (heap_ = std::make_unique_for_overwrite<PlanRow[]>(rows)).get()) {}
    PlanTable(const PlanTable&) = delete;
    PlanTable& operator=(const PlanTable&) = delete;
    PlanRow& operator[](std::size_t i) { return rows_[i]; }

private:
    static constexpr std::size_t LOCAL_ROWS = 128;
    std::array<PlanRow, LOCAL_ROWS> local_;
    std::unique_ptr<PlanRow[]> heap_;
    PlanRow* rows_;
};

// The backward pass: n + 1 rows, each filled once from the rows after it.
void plan_code_sets(std::string_view bytes, bool gs1_mode, PlanTable& plan) {
    const std::size_t n = bytes.size();
    plan[n] = PlanRow{{0, 0, 0}, {{0, SET_A, Step::Plain}, {0, SET_B, Step::Plain}, {0, SET_C, Step::Plain}}};
    for (std::size_t i = n; i-- > 0;) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        const std::uint32_t* next = plan[i + 1].cost;
        std::uint32_t* here = plan[i].cost;
        Action* act = plan[i].action;

        if (gs1_mode && b == 0x1D) {
            // FNC1 exists in all three sets and leaves the set unchanged.
            for (CodeSet s : {SET_A, SET_B, SET_C}) {
                here[s] = capped(next[s], 1);
                act[s] = {1, s, Step::Plain};
            }
        } else {
            auto take = [&](CodeSet s, std::uint32_t extra) {
                here[s] = capped(next[s], extra);
                // A shift into an impossible remainder is no shift at all.
                const bool shift = extra == 2 && here[s] < IMPOSSIBLE;
                act[s] = {1, s, shift ? Step::Shift : Step::Plain};
            };
            take(SET_A, b < 96 ? 1 : 2);
            take(SET_B, b < 32 ? 2 : 1);
            if (is_ascii_digit(bytes[i]) && i + 1 < n && is_ascii_digit(bytes[i + 1])) {
                here[SET_C] = capped(plan[i + 2].cost[SET_C], 1);
                act[SET_C] = {2, SET_C, Step::Plain};
            } else {
                here[SET_C] = IMPOSSIBLE;
                act[SET_C] = {1, SET_C, Step::Plain};
            }
        }

        // Switches at this position. Relaxing "X from Y" (cost[Y] + 1 strictly below
        // cost[X]) in the order A<-B, A<-C, B<-A, B<-C, C<-A, C<-B, twice over, settles
        // in one closed form: a set switches exactly when the cheapest set plus one
        // beats it, and goes to the first cheapest set in its own order (A: B, C;
        // B: A, C; C: A, B). A tie keeps the plain option.
        static constexpr CodeSet SWITCH_ORDER[3][2] = {{SET_B, SET_C}, {SET_A, SET_C}, {SET_A, SET_B}};
        const std::uint32_t cheapest = std::min({here[SET_A], here[SET_B], here[SET_C]});
        const std::uint32_t via_switch = capped(cheapest, 1);
        for (CodeSet s : {SET_A, SET_B, SET_C})
            if (via_switch < here[s]) {
                const auto [first, second] = SWITCH_ORDER[s];
                act[s] = {0, here[first] == cheapest ? first : second, Step::Switch};
                here[s] = via_switch;
            }
    }
}

CodeSet choose_start_set(const std::uint32_t* cost) {
    if (cost[SET_A] < cost[SET_B] && cost[SET_A] < cost[SET_C]) return SET_A;
    if (cost[SET_C] <= cost[SET_B]) return SET_C;
    return SET_B;
}

// Refuses the data Code 128 cannot carry.
std::optional<EncodeError> refuse_code128_data(std::string_view bytes) {
    const std::size_t n = bytes.size();
    if (n == 0) return EncodeError::empty_input();
    if (n > CODE128_MAX_DATA_BYTES) return EncodeError::data_too_large("Code 128", CODE128_MAX_DATA_BYTES, n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        // A character of several UTF-8 bytes is reported by its first byte's value.
        if (b >= 128) return EncodeError::invalid_character("Code 128", b, i);
    }
    return std::nullopt;
}

// Plans the code sets of accepted data and hands each codeword to `emit`: the start
// code, FNC1 in GS1 mode, the data codewords along the planned actions, then the
// Mod-103 check (the start value plus k times the k-th codeword after it).
template <typename Emit>
void emit_code128_codewords(std::string_view bytes, bool gs1_mode, Emit&& emit) {
    const std::size_t n = bytes.size();
    PlanTable plan(n + 1);
    plan_code_sets(bytes, gs1_mode, plan);

    CodeSet set = choose_start_set(plan[0].cost);
    static constexpr std::uint8_t START[3] = {CODE128_START_A, CODE128_START_B, CODE128_START_C};
    static constexpr std::uint8_t SWITCH_TO[3] = {CODE128_CODE_A, CODE128_CODE_B, CODE128_CODE_C};
    emit(START[set]);
    // At most 2n + 3 codewords of value below 106: the weighted sum stays far below 2^64.
    std::uint64_t weighted_sum = START[set];
    std::uint64_t position = 1;
    auto put = [&](std::uint8_t codeword) {
        weighted_sum += position++ * codeword;
        emit(codeword);
    };
    if (gs1_mode) put(CODE128_FNC1);

    for (std::size_t i = 0; i < n;) {
        const Action& a = plan[i].action[set];
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (a.step == Step::Switch) {
            put(SWITCH_TO[a.set]);
            set = a.set;
            continue;
        }
        if (gs1_mode && b == 0x1D) {
            put(CODE128_FNC1);
        } else if (a.step == Step::Shift) {
            put(CODE128_SHIFT);
            put(value_in_set(other_of_a_and_b(set), b));
        } else if (set == SET_C) {
            if (a.advance != 2) internal_failure("Code 128 set C planned without a digit pair");
            put(static_cast<std::uint8_t>(10 * (b - '0') + (bytes[i + 1] - '0')));
        } else {
            put(value_in_set(set, b));
        }
        i += a.advance;
    }
    emit(static_cast<std::uint8_t>(weighted_sum % 103));
}

// Every symbol character of CODE128_PATTERNS in row order, derived so the two cannot disagree.
constexpr std::array<ModulePattern, 106> CODE128_MODULES = [] {
    std::array<ModulePattern, 106> modules{};
    for (std::size_t v = 0; v < modules.size(); ++v) modules[v] = pattern_from_widths(CODE128_PATTERNS[v]);
    return modules;
}();
constexpr ModulePattern CODE128_STOP_MODULES = pattern_from_widths(CODE128_STOP);

void append_code128_character(ModuleRow& row, std::uint8_t codeword) {
    if (codeword >= CODE128_MODULES.size()) internal_failure("Code 128 codeword out of range");
    row.append(CODE128_MODULES[codeword]);
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_code128_codewords(std::string_view bytes, bool gs1_mode) {
    if (std::optional<EncodeError> refused = refuse_code128_data(bytes)) return std::move(*refused);
    std::vector<std::uint8_t> codewords;
    codewords.reserve(bytes.size() + 8);
    emit_code128_codewords(bytes, gs1_mode, [&](std::uint8_t codeword) { codewords.push_back(codeword); });
    return codewords;
}

ModuleRow build_code128_modules(std::span<const std::uint8_t> codewords) {
    ModuleRow row;
    for (std::uint8_t codeword : codewords) append_code128_character(row, codeword);
    row.append(CODE128_STOP_MODULES);
    return row;
}

namespace {

// What one id encodes and shows. Most ids encode their text itself and keep one copy.
struct Code128Data {
    std::optional<std::string> data;  // absent: the data is the text
    std::string text;
    bool gs1_mode = false;

    std::string_view encoded() const { return data ? std::string_view(*data) : std::string_view(text); }
};

// EAN-14 and SSCC-18: the digits of the payload as a GS1 key of body_length + 1
// digits, the check digit appended to a bare body or verified on a full key.
Result<std::string> complete_gs1_key(std::string_view payload, std::size_t body_length, const char* symbology,
                                     const char* expected_length) {
    std::string digits = keep_ascii_digits(payload);
    if (digits.size() != body_length && digits.size() != body_length + 1)
        return EncodeError::invalid_length(symbology, expected_length, digits.size());
    Result<char> check = compute_gs1_check_digit(std::string_view(digits).substr(0, body_length));
    if (!check) internal_failure("GS1 check digit of a digit string failed");
    if (digits.size() == body_length) {
        digits += *check;
    } else if (digits.back() != *check) {
        return EncodeError::invalid_check_digit(symbology, static_cast<char32_t>(*check),
                                                static_cast<char32_t>(digits.back()));
    }
    return digits;
}

// DPD: the ASCII letters (upper-cased) and digits only; white space, trimmed or
// inner, goes with every other character.
Result<std::string> prepare_dpd(std::string_view payload) {
    std::string kept;
    kept.reserve(payload.size());
    for (char c : payload) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (is_ascii_digit(c) || is_ascii_upper(c)) kept += c;
    }
    if (kept.size() != 27 && kept.size() != 28)
        return EncodeError::invalid_length("DPD Code", "27 or 28 alphanumeric characters", kept.size());
    return kept;
}

Result<Code128Data> prepare_data(Symbology symbology, std::string_view payload) {
    switch (symbology) {
    case Symbology::Code128: return Code128Data{std::nullopt, std::string(payload), false};
    case Symbology::Gs1128: {
        Result<std::vector<Gs1Element>> elements = parse_gs1(payload);
        if (!elements) return std::move(elements).error();
        return Code128Data{join_gs1_elements(*elements, GS1_GROUP_SEPARATOR), gs1_human_text(*elements), true};
    }
    case Symbology::Ean14:
    case Symbology::Sscc18: {
        const bool ean14 = symbology == Symbology::Ean14;
        Result<std::string> key = ean14 ? complete_gs1_key(payload, 13, "EAN-14", "13 or 14 digits")
                                        : complete_gs1_key(payload, 17, "SSCC-18", "17 or 18 digits");
        if (!key) return std::move(key).error();
        const std::string_view ai = ean14 ? "01" : "00";
        Code128Data d{std::string(ai) + *key, {}, true};
        append_gs1_human_text(d.text, ai, *key);
        return d;
    }
    case Symbology::UpuS10: {
        Result<std::string> id = normalize_upu_s10(payload);
        if (!id) return std::move(id).error();
        return Code128Data{std::nullopt, std::move(*id), false};
    }
    case Symbology::Dpd: {
        Result<std::string> kept = prepare_dpd(payload);
        if (!kept) return std::move(kept).error();
        return Code128Data{"%" + *kept, std::move(*kept), false};
    }
    case Symbology::Hibc128: {
        Result<std::string> hibc = build_hibc_payload(payload);
        if (!hibc) return std::move(hibc).error();
        return Code128Data{std::nullopt, std::move(*hibc), false};
    }
    default: return EncodeError::unsupported_symbology(symbology_id(symbology));
    }
}

}  // namespace

Result<Symbol> encode_code128_family(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    if (payload.empty()) return EncodeError::empty_input();
    Result<Code128Data> prepared = prepare_data(symbology, payload);
    if (!prepared) return std::move(prepared).error();
    const std::string_view data = prepared->encoded();
    if (std::optional<EncodeError> refused = refuse_code128_data(data)) return std::move(*refused);
    // The codewords go straight into the row: no list of them is kept.
    ModuleRow row;
    emit_code128_codewords(data, prepared->gs1_mode,
                           [&](std::uint8_t codeword) { append_code128_character(row, codeword); });
    row.append(CODE128_STOP_MODULES);
    return build_linear_symbol(symbology, std::move(row), std::move(prepared->text), options);
}

}  // namespace orvantis
