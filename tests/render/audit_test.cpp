// The print-quality audit: figures, grades and issue texts for the cases a printer meets.
#include <gtest/gtest.h>

#include "core/render/audit.h"
#include "tests/support/render_fixtures.h"

namespace orvantis {
namespace {

// 21 x 21 QR Code grid with exactly 200 dark modules.
Symbol qr_with_200_dark(std::uint32_t quiet_zone) {
    // The noise fixture supplies the symbol's other fields and its quiet zone; its modules are
    // then replaced by an empty grid, so the dark count below is exact.
    Symbol s = testing::noise_matrix_symbol(21, 21, quiet_zone, 0);
    s.modules = BitMatrix(21, 21);
    // Row-major fill: i = 0 to 188 covers rows 0 to 8 completely, and i = 189 to 199 covers the
    // first 11 modules of row 9. That gives 200 of 441 modules, a ratio of 0.4535, which the audit
    // reports as 0.454.
    for (std::size_t i = 0; i < 200; ++i) s.modules.set(i % 21, i / 21);
    return s;
}

// One dot per module at 300 DPI is 1/300 inch, 3.33 mil or 0.0847 mm, below the 7.5 mil
// recommendation. These texts must equal the audit's issue strings character for character.
const char* const X_300 =
    "X-dimension 3.3 mil (0.085 mm) at 300 DPI may fail retail/industrial scanners (recommended >= 7.5 mil)";
const char* const ONE_DOT = "1 dot/module on thermal printer risks dot-gain bridging; recommend >= 2 dots/module";
const char* const QZ_2 = "Quiet zone 2 modules is below ISO/IEC 18004 minimum (4 modules)";

TEST(PrintQualityAudit, QrCodeCases) {
    struct Case {
        std::uint32_t quiet_zone, dots;
        char grade;
        float score;
        bool quiet_zone_ok;
        float x_mm, x_mil, side_mm;
        std::vector<std::string> issues;
    };
    // Four dots at 300 DPI make a 13.3 mil (0.339 mm) module. With quiet zone 4 the side is 21 + 8
    // = 29 modules, 29 x 0.33867 = 9.82 mm; with quiet zone 2 it is 25 x 0.33867 = 8.47 mm. Both
    // quiet zone 2 cases grade F with score 0, with or without the print issues, while the two
    // print issues alone give C.
    const std::vector<Case> cases = {
        {4, 4, 'A', 4.0f, true, 0.339f, 13.3f, 9.82f, {}},
        {4, 1, 'C', 2.0f, true, 0.085f, 3.3f, 2.46f, {X_300, ONE_DOT}},
        {2, 4, 'F', 0.0f, false, 0.339f, 13.3f, 8.47f, {QZ_2}},
        {2, 1, 'F', 0.0f, false, 0.085f, 3.3f, 2.12f, {QZ_2, X_300, ONE_DOT}},
    };
    for (const Case& c : cases) {
        const QualityReport r = audit_quality(qr_with_200_dark(c.quiet_zone), c.dots, 300);
        ::testing::Message label;
        label << "q " << c.quiet_zone << ", dots " << c.dots;
        EXPECT_EQ(r.grade, c.grade) << label;
        EXPECT_EQ(r.score, c.score) << label;
        EXPECT_EQ(r.quiet_zone_ok, c.quiet_zone_ok) << label;
        EXPECT_EQ(r.x_dimension_mm, c.x_mm) << label;
        EXPECT_EQ(r.x_dimension_mil, c.x_mil) << label;
        EXPECT_EQ(r.width_mm, c.side_mm) << label;
        EXPECT_EQ(r.height_mm, c.side_mm) << label;
        // The dark ratio comes from the modules only, so the quiet zone and the dots leave it the
        // same in all four cases.
        EXPECT_EQ(r.dark_ratio, 0.454f) << label;
        EXPECT_STREQ(r.standard, "ISO/IEC 15415") << label;
        EXPECT_EQ(r.issues, c.issues) << label;
    }
}

TEST(PrintQualityAudit, KindsResolutionAndDotsPerModule) {
    // Linear at 1 dot and 600 dpi: a small X-dimension, but no one-dot rule for linear kinds.
    const QualityReport linear = audit_quality(testing::linear_symbol(50, false, 10), 1, 600);
    // 1/600 inch is 1.67 mil (0.042 mm), reported to one decimal as 1.7.
    EXPECT_EQ(linear.x_dimension_mil, 1.7f);
    EXPECT_EQ(linear.grade, 'C');
    EXPECT_EQ(linear.score, 2.0f);
    EXPECT_STREQ(linear.standard, "ISO/IEC 15416");
    EXPECT_EQ(linear.issues, std::vector<std::string>{"X-dimension 1.7 mil (0.042 mm) at 600 DPI may fail "
                                                      "retail/industrial scanners (recommended >= 7.5 mil)"});

    // Below 72 dpi the resolution counts as 72 (13.9 mil); the message would quote the argument.
    for (std::uint32_t dpi : {0u, 50u, 72u}) {
        const QualityReport r = audit_quality(qr_with_200_dark(4), 2, dpi);
        EXPECT_EQ(r.x_dimension_mil, 27.8f) << dpi;
        EXPECT_EQ(audit_quality(testing::linear_symbol(5, false, 10), 1, dpi).x_dimension_mil, 13.9f) << dpi;
        // 13.9 mil clears the 7.5 mil recommendation, and a linear kind has no one-dot rule, so no
        // issue is raised even at a zero or sub-72 resolution.
        EXPECT_TRUE(audit_quality(testing::linear_symbol(5, false, 10), 1, dpi).issues.empty()) << dpi;
    }

    // One dot on a dot grid alone costs one grade; 0 dots measures as 1 but is not "1 dot".
    const QualityReport dots = audit_quality(testing::dot_grid_symbol(10, 10, 3), 1, 96);
    EXPECT_EQ(dots.issues, std::vector<std::string>{ONE_DOT});
    EXPECT_EQ(dots.grade, 'B');
    EXPECT_EQ(dots.score, 3.0f);
    EXPECT_EQ(dots.dark_ratio, 0.5f);
    // Zero dots is measured as one dot, 3.3 mil at 300 DPI, and so raises the X-dimension issue,
    // but not the one-dot issue.
    const QualityReport zero = audit_quality(qr_with_200_dark(4), 0, 300);
    EXPECT_EQ(zero.issues, std::vector<std::string>{X_300});
    EXPECT_EQ(zero.x_dimension_mil, 3.3f);

    struct KindCase {
        SymbologyKind kind;
        const char* standard;
    };
    for (const KindCase k :
         {KindCase{SymbologyKind::FourState, "ISO/IEC 15416"}, KindCase{SymbologyKind::TwoTrack, "ISO/IEC 15416"},
          KindCase{SymbologyKind::Stacked, "ISO/IEC 15415"}, KindCase{SymbologyKind::Hexagonal, "ISO/IEC 15415"}}) {
        // Only the kind changes on the same grid, so the standard is chosen by kind alone:
        // four-state and two-track count as linear.
        Symbol s = qr_with_200_dark(4);
        s.kind = k.kind;
        EXPECT_STREQ(audit_quality(s, 4, 300).standard, k.standard);
    }
}

TEST(PrintQualityAudit, GridsWithoutDarkModulesOrArea) {
    struct Case {
        std::size_t w, h;
        float width_mm;
    };
    // 4 dots at 300 dpi: 0.33866668 mm per module, quiet zone 4 on each side.
    for (const Case c : {Case{0, 0, 2.71f}, Case{7, 0, 5.08f}, Case{5, 5, 4.40f}}) {
        // Each side adds 4 quiet-zone modules: 0 + 8 = 8 gives 8 x 0.33867 = 2.71 mm, 7 + 8 = 15
        // gives 5.08 mm, and 5 + 8 = 13 gives 4.40 mm.
        Symbol blank = testing::noise_matrix_symbol(c.w, c.h, 4, 0);
        blank.modules = BitMatrix(c.w, c.h);
        const QualityReport r = audit_quality(blank, 4, 300);
        // A grid with no modules, or with no rows, still reports a zero dark ratio.
        EXPECT_EQ(r.dark_ratio, 0.0f) << c.w << "x" << c.h;
        EXPECT_EQ(r.width_mm, c.width_mm) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace orvantis
