// Print-quality audit: X-dimension, printed size, dark share and quiet zone of a
// symbol at a printer's dots per module and resolution, condensed into a grade.
#include "core/render/audit.h"

#include <algorithm>
#include <cmath>

#include "core/catalogue.h"
#include "core/render/layout.h"
#include "core/text.h"

namespace orvantis {

namespace {

// Halves away from zero, in 32-bit arithmetic as the report's fields are.
float round_to(float value, float scale) { return std::round(value * scale) / scale; }

const char* quality_standard(SymbologyKind kind) {
    switch (kind) {
    case SymbologyKind::Linear:
    case SymbologyKind::FourState:
    case SymbologyKind::TwoTrack: return "ISO/IEC 15416";  // linear symbols
    default: return "ISO/IEC 15415";                       // two-dimensional symbols
    }
}

char grade_for(float score) {
    if (score >= 3.5f) return 'A';
    if (score >= 2.5f) return 'B';
    if (score >= 1.5f) return 'C';
    if (score >= 0.5f) return 'D';
    return 'F';
}

}  // namespace

QualityReport audit_quality(const Symbol& symbol, std::uint32_t module_px, std::uint32_t dpi) {
    const SymbologyInfo& info = lookup_symbology_info(symbol.symbology);
    const BitMatrix& m = symbol.modules;

    // Module size in inches; below 72 dpi the resolution counts as 72.
    const float inches = static_cast<float>(std::max<std::uint32_t>(module_px, 1)) /
                         static_cast<float>(std::max<std::uint32_t>(dpi, 72));
    const float mm = 25.4f * inches;
    const float mil = inches * 1000.0f;
    const std::uint64_t dark = render::count_dark_modules(m);
    std::uint64_t modules = std::uint64_t{m.width} * m.height;
    if (modules == 0) modules = 1;

    QualityReport report;
    report.standard = quality_standard(symbol.kind);
    report.quiet_zone_ok = symbol.quiet_zone >= info.quiet_zone;
    float score = 4.0f;
    if (!report.quiet_zone_ok) {
        std::string issue = "Quiet zone ";
        render::append_decimal(issue, symbol.quiet_zone);
        issue += " modules is below ";
        issue += info.standard;
        issue += " minimum (";
        render::append_decimal(issue, info.quiet_zone);
        issue += " modules)";
        report.issues.push_back(std::move(issue));
        score = 0.0f;
    }
    if (mil < 7.5f) {
        std::string issue = "X-dimension ";
        append_fixed(issue, mil, 1);
        issue += " mil (";
        append_fixed(issue, mm, 3);
        issue += " mm) at ";
        render::append_decimal(issue, dpi);
        issue += " DPI may fail retail/industrial scanners (recommended >= 7.5 mil)";
        report.issues.push_back(std::move(issue));
        score = std::min(score, 2.0f);
    }
    // A lone dot per module lets neighbouring dark modules bleed together on thermal heads.
    if (module_px == 1 && (symbol.kind == SymbologyKind::Matrix || symbol.kind == SymbologyKind::DotGrid)) {
        report.issues.emplace_back(
            "1 dot/module on thermal printer risks dot-gain bridging; recommend >= 2 dots/module");
        score = std::min(score, 3.0f);
    }

    report.score = score;
    report.grade = grade_for(score);
    report.x_dimension_mm = round_to(mm, 1000.0f);
    report.x_dimension_mil = round_to(mil, 10.0f);
    const std::uint64_t q2 = std::uint64_t{symbol.quiet_zone} * 2;
    report.width_mm = round_to(static_cast<float>(std::uint64_t{m.width} + q2) * mm, 100.0f);
    report.height_mm = round_to(static_cast<float>(std::uint64_t{m.height} + q2) * mm, 100.0f);
    report.dark_ratio = round_to(static_cast<float>(dark) / static_cast<float>(modules), 1000.0f);
    return report;
}

}  // namespace orvantis
