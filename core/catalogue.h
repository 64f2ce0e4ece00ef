// The catalogue of the 73 symbologies, the lookups by id and by name, and the JSON listing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvantis {

// Stored as one byte; the names are printed in the listing.
enum class SymbologyKind : std::uint8_t {
    Linear = 0,
    Matrix = 1,
    Stacked = 2,
    FourState = 3,
    TwoTrack = 4,
    Hexagonal = 5,
    DotGrid = 6,
};

void write_symbology_kind_name(SymbologyKind kind, std::string& out);

// The numeric symbology identifier; one value per catalogue row.
enum class Symbology : std::uint32_t {
    Code128 = 100,
    Gs1128 = 101,
    Ean14 = 102,
    Sscc18 = 103,
    UpuS10 = 104,
    Dpd = 105,
    Hibc128 = 106,
    Ean13 = 110,
    Ean8 = 111,
    Upca = 112,
    Upce = 113,
    Isbn13 = 114,
    Ean2 = 115,
    Ean5 = 116,
    Code39 = 120,
    Code39Mod43 = 121,
    Code39Ext = 122,
    Code93 = 123,
    Pzn8 = 124,
    Pzn7 = 125,
    Code32 = 126,
    Hibc39 = 127,
    Logmars = 128,
    Itf = 130,
    Itf14 = 131,
    DpLeitcode = 132,
    DpIdentcode = 133,
    C25Industrial = 134,
    C25Iata = 135,
    C25Matrix = 136,
    C25Datalogic = 137,
    Codabar = 140,
    Code11 = 141,
    Msi = 142,
    Plessey = 143,
    Telepen = 144,
    TelepenNum = 145,
    Pharmacode = 146,
    Pharmacode2t = 147,
    KoreaPost = 148,
    Flattermarken = 149,
    DatabarOmni = 150,
    DatabarTrunc = 151,
    DatabarStacked = 152,
    DatabarStackedOmni = 153,
    DatabarLtd = 154,
    Qr = 200,
    MicroQr = 201,
    Rmqr = 202,
    Gs1Qr = 203,
    EpcQr = 204,
    SwissQr = 205,
    Datamatrix = 210,
    Gs1Datamatrix = 211,
    HibcDm = 212,
    Aztec = 220,
    AztecRunes = 221,
    HibcAztec = 222,
    Maxicode = 230,
    Dotcode = 240,
    Pdf417 = 300,
    Pdf417Compact = 301,
    MicroPdf417 = 302,
    CodablockF = 303,
    UspsImb = 400,
    Postnet = 401,
    Planet = 402,
    Fim = 403,
    Rm4scc = 410,
    Kix = 411,
    Mailmark = 412,
    Auspost = 420,
    Japanpost = 430,
};

constexpr std::uint32_t symbology_id(Symbology s) { return static_cast<std::uint32_t>(s); }

struct SymbologyInfo {
    Symbology id;
    const char* code;
    const char* name;
    const char* standard;
    const char* iso15424;
    SymbologyKind kind;
    std::uint32_t quiet_zone;
    std::uint32_t default_height;
};

inline constexpr std::size_t SYMBOLOGY_COUNT = 73;
extern const std::array<SymbologyInfo, SYMBOLOGY_COUNT> SYMBOLOGIES;

const SymbologyInfo& lookup_symbology_info(Symbology symbology);
std::optional<Symbology> lookup_symbology_by_id(std::uint32_t id);
std::optional<Symbology> lookup_symbology_by_name(std::string_view name);
// Replaces every " " and "-" by "_".
std::string normalize_symbology_name(std::string_view name);
// The listing: one JSON array of the 73 rows, no white space, no escaping.
void write_symbology_listing_json(std::string& out);

}  // namespace orvantis
