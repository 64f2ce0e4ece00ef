/*
 * Holds the symbology rows in one constant table sorted by id, checks their order and default
 * heights at compile time, and answers every lookup from that table. Lookup by id goes through
 * ROW_BY_ID, a byte table built at compile time that maps each id to its row position plus one, so
 * find_row is one bounds check and one index. Lookup by name scans the rows in order and compares
 * normalized strings. write_symbology_listing_json walks the same table and names each kind
 * through write_symbology_kind_name.
 */
#include "core/catalogue.h"

#include <algorithm>

#include "core/error.h"
#include "core/grid_budget.h"
#include "core/text.h"

namespace orvantis {

// Rows in ascending id order; the en dashes in four names are U+2013.
// clang-format off
constexpr std::array<SymbologyInfo, SYMBOLOGY_COUNT> SYMBOLOGIES = {{
    {Symbology::Code128, "code128", "Code 128", "ISO/IEC 15417", "]C0", SymbologyKind::Linear, 10, 50},
    {Symbology::Gs1128, "gs1_128", "GS1-128", "ISO/IEC 15417 + GS1 GenSpec", "]C1", SymbologyKind::Linear, 10, 50},
    {Symbology::Ean14, "ean14", "EAN-14 (GS1-128)", "GS1 GenSpec", "]C1", SymbologyKind::Linear, 10, 50},
    {Symbology::Sscc18, "sscc18", "SSCC-18 / NVE-18", "GS1 GenSpec", "]C1", SymbologyKind::Linear, 10, 60},
    {Symbology::UpuS10, "upu_s10", "UPU S10", "UPU S10 + ISO/IEC 15417", "]C0", SymbologyKind::Linear, 10, 50},
    {Symbology::Dpd, "dpd", "DPD Code", "DPD Routing Spec (Code 128)", "]C0", SymbologyKind::Linear, 10, 55},
    {Symbology::Hibc128, "hibc_128", "HIBC Code 128", "ANSI/HIBC 2.6 + ISO/IEC 15417", "]C0", SymbologyKind::Linear, 10, 50},
    {Symbology::Ean13, "ean13", "EAN-13", "ISO/IEC 15420 / GS1", "]E0", SymbologyKind::Linear, 11, 60},
    {Symbology::Ean8, "ean8", "EAN-8", "ISO/IEC 15420 / GS1", "]E4", SymbologyKind::Linear, 7, 55},
    {Symbology::Upca, "upca", "UPC-A", "ISO/IEC 15420 / GS1", "]E0", SymbologyKind::Linear, 9, 60},
    {Symbology::Upce, "upce", "UPC-E", "ISO/IEC 15420 / GS1", "]E0", SymbologyKind::Linear, 9, 55},
    {Symbology::Isbn13, "isbn13", "ISBN-13", "ISO 2108 + ISO/IEC 15420", "]E0", SymbologyKind::Linear, 11, 60},
    {Symbology::Ean2, "ean2", "EAN/UPC 2-Digit Add-On", "ISO/IEC 15420", "]E1", SymbologyKind::Linear, 5, 50},
    {Symbology::Ean5, "ean5", "EAN/UPC 5-Digit Add-On", "ISO/IEC 15420", "]E2", SymbologyKind::Linear, 5, 50},
    {Symbology::Code39, "code39", "Code 39", "ISO/IEC 16388", "]A0", SymbologyKind::Linear, 10, 50},
    {Symbology::Code39Mod43, "code39_mod43", "Code 39 (Mod-43)", "ISO/IEC 16388", "]A1", SymbologyKind::Linear, 10, 50},
    {Symbology::Code39Ext, "code39_ext", "Code 39 Extended (Full ASCII)", "ISO/IEC 16388", "]A4", SymbologyKind::Linear, 10, 50},
    {Symbology::Code93, "code93", "Code 93", "AIM USS-93", "]G0", SymbologyKind::Linear, 10, 50},
    {Symbology::Pzn8, "pzn8", "PZN-8 (Pharmazentralnummer)", "IFA GmbH PZN8 (Code 39)", "]A0", SymbologyKind::Linear, 10, 45},
    {Symbology::Pzn7, "pzn7", "PZN-7 (Legacy)", "IFA GmbH PZN7 (Code 39)", "]A0", SymbologyKind::Linear, 10, 45},
    {Symbology::Code32, "code32", "Code 32 (Italian Pharmacode)", "Ministero della Salute / Code 39", "]A0", SymbologyKind::Linear, 10, 45},
    {Symbology::Hibc39, "hibc_39", "HIBC Code 39", "ANSI/HIBC 2.6 + ISO/IEC 16388", "]A1", SymbologyKind::Linear, 10, 50},
    {Symbology::Logmars, "logmars", "LOGMARS (MIL-STD-1189)", "MIL-STD-1189 / ISO 16388", "]A1", SymbologyKind::Linear, 10, 50},
    {Symbology::Itf, "itf", "Interleaved 2 of 5 (ITF)", "ISO/IEC 16390", "]I0", SymbologyKind::Linear, 10, 50},
    {Symbology::Itf14, "itf14", "ITF-14", "ISO/IEC 16390 + GS1 GenSpec", "]I1", SymbologyKind::Linear, 10, 60},
    {Symbology::DpLeitcode, "dp_leitcode", "Deutsche Post Leitcode", "DHL / Deutsche Post (ITF)", "]I0", SymbologyKind::Linear, 10, 55},
    {Symbology::DpIdentcode, "dp_identcode", "Deutsche Post Identcode", "DHL / Deutsche Post (ITF)", "]I0", SymbologyKind::Linear, 10, 55},
    {Symbology::C25Industrial, "c25_industrial", "Code 2 of 5 Industrial", "AIM Industrial 2/5", "]S0", SymbologyKind::Linear, 10, 50},
    {Symbology::C25Iata, "c25_iata", "Code 2 of 5 IATA", "IATA 2/5", "]R0", SymbologyKind::Linear, 10, 50},
    {Symbology::C25Matrix, "c25_matrix", "Code 2 of 5 Matrix", "Matrix 2/5", "]X0", SymbologyKind::Linear, 10, 50},
    {Symbology::C25Datalogic, "c25_datalogic", "Code 2 of 5 Data Logic", "Data Logic 2/5", "]X0", SymbologyKind::Linear, 10, 50},
    {Symbology::Codabar, "codabar", "Codabar (NW-7)", "EN 798 / ANSI MH10.8M", "]F0", SymbologyKind::Linear, 10, 50},
    {Symbology::Code11, "code11", "Code 11", "Intermec Code 11", "]H0", SymbologyKind::Linear, 10, 50},
    {Symbology::Msi, "msi", "MSI Plessey", "MSI Mod-10", "]M0", SymbologyKind::Linear, 10, 50},
    {Symbology::Plessey, "plessey", "UK Plessey", "Plessey CRC-8", "]P0", SymbologyKind::Linear, 10, 50},
    {Symbology::Telepen, "telepen", "Telepen Alpha", "BS 7000 / SB Electronics", "]B0", SymbologyKind::Linear, 10, 50},
    {Symbology::TelepenNum, "telepen_num", "Telepen Numeric", "SB Electronics", "]B1", SymbologyKind::Linear, 10, 50},
    {Symbology::Pharmacode, "pharmacode", "Pharmacode One-Track", "Laetus Pharmacode", "]X0", SymbologyKind::Linear, 6, 40},
    {Symbology::Pharmacode2t, "pharmacode_2t", "Pharmacode Two-Track", "Laetus Two-Track", "]X0", SymbologyKind::TwoTrack, 6, 24},
    {Symbology::KoreaPost, "korea_post", "Korea Post", "Korea Post 3-of-6", "]X0", SymbologyKind::Linear, 10, 45},
    {Symbology::Flattermarken, "flattermarken", "Flattermarken", "Print Binding Marks", "]X0", SymbologyKind::Linear, 4, 40},
    {Symbology::DatabarOmni, "databar_omni", "GS1 DataBar Omnidirectional", "ISO/IEC 24724 / GS1", "]e0", SymbologyKind::Linear, 1, 33},
    {Symbology::DatabarTrunc, "databar_trunc", "GS1 DataBar Truncated", "ISO/IEC 24724 / GS1", "]e0", SymbologyKind::Linear, 1, 13},
    {Symbology::DatabarStacked, "databar_stacked", "GS1 DataBar Stacked", "ISO/IEC 24724 / GS1", "]e0", SymbologyKind::Stacked, 1, 13},
    {Symbology::DatabarStackedOmni, "databar_stacked_omni", "GS1 DataBar Stacked Omni", "ISO/IEC 24724 / GS1", "]e0", SymbologyKind::Stacked, 1, 69},
    {Symbology::DatabarLtd, "databar_ltd", "GS1 DataBar Limited", "ISO/IEC 24724 / GS1", "]e0", SymbologyKind::Linear, 1, 10},
    {Symbology::Qr, "qr", "QR Code (V1–V40)", "ISO/IEC 18004", "]Q1", SymbologyKind::Matrix, 4, 0},
    {Symbology::MicroQr, "micro_qr", "Micro QR Code (M1–M4)", "ISO/IEC 18004", "]Q1", SymbologyKind::Matrix, 2, 0},
    {Symbology::Rmqr, "rmqr", "Rectangular Micro QR (rMQR)", "ISO/IEC 23941", "]Q1", SymbologyKind::Matrix, 2, 0},
    {Symbology::Gs1Qr, "gs1_qr", "GS1 QR Code", "ISO/IEC 18004 + GS1 GenSpec", "]Q3", SymbologyKind::Matrix, 4, 0},
    {Symbology::EpcQr, "epc_qr", "EPC-QR (SEPA GiroCode)", "EPC069-12 + ISO/IEC 18004", "]Q1", SymbologyKind::Matrix, 4, 0},
    {Symbology::SwissQr, "swiss_qr", "Swiss QR-Bill", "SIX Swiss Payment Standards + ISO 18004", "]Q1", SymbologyKind::Matrix, 4, 0},
    {Symbology::Datamatrix, "datamatrix", "Data Matrix ECC 200", "ISO/IEC 16022", "]d1", SymbologyKind::Matrix, 1, 0},
    {Symbology::Gs1Datamatrix, "gs1_datamatrix", "GS1 DataMatrix", "ISO/IEC 16022 + GS1 GenSpec", "]d2", SymbologyKind::Matrix, 1, 0},
    {Symbology::HibcDm, "hibc_dm", "HIBC DataMatrix", "ANSI/HIBC 2.6 + ISO/IEC 16022", "]d1", SymbologyKind::Matrix, 1, 0},
    {Symbology::Aztec, "aztec", "Aztec Code", "ISO/IEC 24778", "]z0", SymbologyKind::Matrix, 1, 0},
    {Symbology::AztecRunes, "aztec_runes", "Aztec Runes", "ISO/IEC 24778", "]z0", SymbologyKind::Matrix, 1, 0},
    {Symbology::HibcAztec, "hibc_aztec", "HIBC Aztec", "ANSI/HIBC 2.6 + ISO/IEC 24778", "]z0", SymbologyKind::Matrix, 1, 0},
    {Symbology::Maxicode, "maxicode", "MaxiCode (Modes 2–6)", "ISO/IEC 16023", "]U0", SymbologyKind::Hexagonal, 1, 0},
    {Symbology::Dotcode, "dotcode", "DotCode", "AIM ISS DotCode", "]J0", SymbologyKind::DotGrid, 3, 0},
    {Symbology::Pdf417, "pdf417", "PDF417", "ISO/IEC 15438", "]L0", SymbologyKind::Stacked, 2, 0},
    {Symbology::Pdf417Compact, "pdf417_compact", "PDF417 Compact / Truncated", "ISO/IEC 15438", "]L0", SymbologyKind::Stacked, 2, 0},
    {Symbology::MicroPdf417, "micro_pdf417", "MicroPDF417", "ISO/IEC 24728", "]L0", SymbologyKind::Stacked, 1, 0},
    {Symbology::CodablockF, "codablock_f", "Codablock F", "AIM ISS Codablock F", "]O4", SymbologyKind::Stacked, 10, 0},
    {Symbology::UspsImb, "usps_imb", "USPS Intelligent Mail (IMb)", "USPS-B-3200 4-State", "]X0", SymbologyKind::FourState, 2, 8},
    {Symbology::Postnet, "postnet", "USPS POSTNET", "USPS Pub 25", "]X0", SymbologyKind::FourState, 2, 8},
    {Symbology::Planet, "planet", "USPS PLANET", "USPS Pub 25", "]X0", SymbologyKind::FourState, 2, 8},
    {Symbology::Fim, "fim", "USPS FIM (A–E)", "USPS DMM 708", "]X0", SymbologyKind::Linear, 4, 32},
    {Symbology::Rm4scc, "rm4scc", "Royal Mail RM4SCC", "Royal Mail 4-State", "]X0", SymbologyKind::FourState, 2, 8},
    {Symbology::Kix, "kix", "Dutch Post KIX", "PostNL KIX 4-State", "]X0", SymbologyKind::FourState, 2, 8},
    {Symbology::Mailmark, "mailmark", "Royal Mail Mailmark 4-State", "Royal Mail Mailmark Spec", "]X0", SymbologyKind::FourState, 2, 8},
    {Symbology::Auspost, "auspost", "Australia Post 4-State", "Australia Post BQP", "]X0", SymbologyKind::FourState, 2, 8},
    {Symbology::Japanpost, "japanpost", "Japan Post 4-State", "Japan Post Customer Barcode", "]X0", SymbologyKind::FourState, 2, 8},
}};
// clang-format on

void write_symbology_kind_name(SymbologyKind kind, std::string& out) {
    // NAMES is indexed by the enumerator's numeric value, so its order must stay the same as the
    // values 0 to 6 in SymbologyKind.
    static constexpr const char* NAMES[] = {"Linear",   "Matrix",    "Stacked", "FourState",
                                            "TwoTrack", "Hexagonal", "DotGrid"};
    auto k = static_cast<std::size_t>(kind);
    // A byte cast from outside the enumerators would index past NAMES; it is stopped here instead.
    if (k >= std::size(NAMES)) internal_failure("symbology kind out of range");
    out += NAMES[k];
}

namespace {

// The test is strict (>=), so two rows sharing an id fail it just as a row out of order does.
constexpr bool rows_ascend_by_id() {
    for (std::size_t i = 1; i < SYMBOLOGIES.size(); ++i)
        if (symbology_id(SYMBOLOGIES[i - 1].id) >= symbology_id(SYMBOLOGIES[i].id)) return false;
    return true;
}
// Fewer than 255 rows keeps every position plus one, the value stored in ROW_BY_ID, within a byte,
// with 0 left free to mean no row.
static_assert(rows_ascend_by_id() && SYMBOLOGY_COUNT < 255);

// The linear encoders skip the full module-budget check for short rows at a default
// height: every default height, with two bearer rows above and below, must leave room.
constexpr bool short_rows_fit_every_default_height() {
    // Each row is tested with its default height plus 4: sscc18 is tested at 64, and the matrix
    // rows, whose default height is 0, at 4. A failing row stops the build rather than the
    // encoder.
    for (const SymbologyInfo& info : SYMBOLOGIES)
        if (!within_grid_budget(ROW_WITHIN_BUDGET_AT_DEFAULT_HEIGHT, std::uint64_t{info.default_height} + 4))
            return false;
    return true;
}
static_assert(short_rows_fit_every_default_height());

// Position + 1 of each id's row, 0 for an id without one: every lookup by id is one
// index. The rows are in ascending id order, so the last one has the highest id.
constexpr std::uint32_t HIGHEST_ID = symbology_id(SYMBOLOGIES.back().id);
// HIGHEST_ID is 430, so the table has 431 bytes and most of them stay 0. Code128 (id 100) sits at
// position 0, so ROW_BY_ID[100] is 1. Id 107 has no row and keeps 0.
constexpr std::array<std::uint8_t, HIGHEST_ID + 1> ROW_BY_ID = [] {
    std::array<std::uint8_t, HIGHEST_ID + 1> rows{};
    for (std::size_t i = 0; i < SYMBOLOGIES.size(); ++i)
        rows[symbology_id(SYMBOLOGIES[i].id)] = static_cast<std::uint8_t>(i + 1);
    return rows;
}();

const SymbologyInfo* find_row(std::uint32_t id) {
    // The bound is tested before the table is indexed, so any id above 430 returns nullptr without
    // a read. A gap id such as 107 returns nullptr through its stored 0.
    if (id > HIGHEST_ID || ROW_BY_ID[id] == 0) return nullptr;
    return &SYMBOLOGIES[ROW_BY_ID[id] - 1u];
}

}  // namespace

// Precondition: symbology is one of the listed values. A number cast into the enum without a row
// reaches internal_failure rather than returning a reference.
const SymbologyInfo& lookup_symbology_info(Symbology symbology) {
    const SymbologyInfo* row = find_row(symbology_id(symbology));
    if (!row) internal_failure("meta entry for every symbology");
    return *row;
}

// Turns a decimal id into the enum only when a row has that id, so gap ids and ids above the table
// give nullopt.
std::optional<Symbology> lookup_symbology_by_id(std::uint32_t id) {
    if (const SymbologyInfo* row = find_row(id)) return row->id;
    return std::nullopt;
}

// Only ASCII space and hyphen are replaced; case and all other bytes are kept. An en dash is not a
// hyphen here, so the four names containing one keep it.
std::string normalize_symbology_name(std::string_view name) {
    std::string out(name);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == ' ' || c == '-'; }, '_');
    return out;
}

std::optional<Symbology> lookup_symbology_by_name(std::string_view name) {
    // The word is trimmed, lowered and normalized before the comparison: " Code-128 " becomes
    // "code_128".
    std::string wanted = normalize_symbology_name(ascii_upper_to_lower(trim_white_space(name)));
    // A word made only of white space becomes empty and matches nothing.
    if (wanted.empty()) return std::nullopt;
    for (const SymbologyInfo& row : SYMBOLOGIES) {
        if (wanted == row.code) return row.id;
        // The row name is normalized in the same way on every comparison. "code_128" does not
        // equal the code "code128", but it does equal "Code 128" normalized, so Code128 is
        // returned. The first matching row in id order wins.
        if (wanted == normalize_symbology_name(ascii_upper_to_lower(row.name))) return row.id;
    }
    return std::nullopt;
}

// Strings are copied without escaping, so the output is valid JSON only while no row's strings
// contain a quote, a backslash or a control character. The en dashes go out as raw UTF-8.
// default_height is not listed. One element looks like
// {"id":100,"code":"code128",…,"kind":"Linear","quiet_zone":10}.
void write_symbology_listing_json(std::string& out) {
    out += '[';
    // Puts a comma before every row except the first, so there is no trailing comma.
    bool first = true;
    for (const SymbologyInfo& row : SYMBOLOGIES) {
        if (!first) out += ',';
        first = false;
        out += "{\"id\":";
        out += std::to_string(symbology_id(row.id));
        out += ",\"code\":\"";
        out += row.code;
        out += "\",\"name\":\"";
        out += row.name;
        out += "\",\"standard\":\"";
        out += row.standard;
        out += "\",\"iso15424\":\"";
        out += row.iso15424;
        out += "\",\"kind\":\"";
        write_symbology_kind_name(row.kind, out);
        out += "\",\"quiet_zone\":";
        out += std::to_string(row.quiet_zone);
        out += '}';
    }
    out += ']';
}

}  // namespace orvantis
