/*
 * Draws a symbol's module grid into an 8-bit grayscale raster and hands that raster to one of
 * three independent decoders, reporting what each read in a Decoded value. rasterize is the single
 * drawing step. decode_with_zxing narrows the search to the format that matches the symbology,
 * decode_with_zbar lets zbar try every symbology it knows, and decode_with_dmtx reads Data Matrix
 * only. Each decoder reads the raster's pixels in place, so the raster must outlive the decoder's
 * image object. On failure found stays false and error holds the reason.
 */
#include "tests/support/decode_oracle.h"

#include <dmtx.h>
#include <zbar.h>

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <memory>

namespace orvantis::testing {

// Width and height are counted in modules first, with the quiet zone on both sides, then scaled: a
// 21-module grid with quiet zone 4 at scale 3 gives (21 + 8) * 3 = 87 pixels. The raster starts
// all light, and only dark modules are painted.
Raster rasterize(const Symbol& symbol, int scale, std::uint32_t min_quiet_zone) {
    const BitMatrix& m = symbol.modules;
    // The larger of the symbol's own quiet zone and the caller's minimum is used.
    const int q = static_cast<int>(std::max(symbol.quiet_zone, min_quiet_zone));
    Raster r;
    r.width = (static_cast<int>(m.width) + 2 * q) * scale;
    r.height = (static_cast<int>(m.height) + 2 * q) * scale;
    r.pixels.assign(static_cast<std::size_t>(r.width) * r.height, 255);
    for (std::size_t y = 0; y < m.height; ++y)
        for (std::size_t x = 0; x < m.width; ++x) {
            if (!m.get(x, y)) continue;
            // Each dark module becomes a scale by scale block: scale pixel rows, each filled over
            // scale pixels starting at the module's offset past the quiet zone.
            for (int dy = 0; dy < scale; ++dy) {
                std::uint8_t* row = r.pixels.data() + static_cast<std::size_t>((q + y) * scale + dy) * r.width;
                std::fill_n(row + (q + x) * scale, scale, 0);
            }
        }
    return r;
}

// Maps a symbology to the zxing formats to search for. Single symbologies are tested before the id
// ranges, so one that also falls inside a range gets its own format; anything unmatched searches
// every format.
static ZXing::BarcodeFormats zxing_formats_for(Symbology s) {
    using F = ZXing::BarcodeFormat;
    const std::uint32_t id = symbology_id(s);
    if (id >= 100 && id <= 106) return F::Code128;
    if (s == Symbology::Ean8) return F::EAN8;
    if (s == Symbology::Upce) return F::UPCE;
    if (id >= 110 && id <= 116) return F::EAN13 | F::UPCA;
    if (s == Symbology::Code93) return F::Code93;
    if (id >= 120 && id <= 128) return F::Code39;
    if (id >= 130 && id <= 133) return F::ITF;
    if (s == Symbology::Codabar) return F::Codabar;
    if (s == Symbology::DatabarOmni || s == Symbology::DatabarTrunc || s == Symbology::DatabarStacked ||
        s == Symbology::DatabarStackedOmni)
        return F::DataBar;
    if (s == Symbology::MicroQr) return F::MicroQRCode;
    if (id >= 200 && id <= 205) return F::QRCode;
    if (id >= 210 && id <= 212) return F::DataMatrix;
    if (id >= 220 && id <= 222) return F::Aztec;
    if (s == Symbology::Maxicode) return F::MaxiCode;
    if (id >= 300 && id <= 302) return F::PDF417;
    return F::Any;
}

Decoded decode_with_zxing(const Raster& r, const Symbol& symbol) {
    ZXing::DecodeHints hints;
    hints.setFormats(zxing_formats_for(symbol.symbology));
    hints.setTryHarder(true);
    // Extended Code 39 decoding is switched on only for Code39Ext, so plain Code 39 payloads come
    // back as drawn.
    hints.setTryCode39ExtendedMode(symbol.symbology == Symbology::Code39Ext);
    // The view points at the raster's bytes, one luminance byte per pixel, without copying them.
    ZXing::ImageView view(r.pixels.data(), r.width, r.height, ZXing::ImageFormat::Lum);
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    Decoded d;
    if (!result.isValid()) {
        d.error = "zxing found nothing (" + ZXing::ToString(result.error()) + ")";
        return d;
    }
    d.found = true;
    const ZXing::ByteArray& bytes = result.bytes();
    d.bytes.assign(bytes.begin(), bytes.end());
    d.symbology_identifier = result.symbologyIdentifier();
    d.format = ZXing::ToString(result.format());
    return d;
}

Decoded decode_with_zxing(const Symbol& symbol, int scale) {
    return decode_with_zxing(rasterize(symbol, scale), symbol);
}

Decoded decode_with_zbar(const Symbol& symbol, int scale) {
    Raster r = rasterize(symbol, scale);
    // The scanner and the image are released by their destroy functions when the unique_ptrs leave
    // scope. image is declared after r, so it is destroyed before the pixels it points at.
    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
        zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    // ZBAR_NONE applies the setting to every symbology; the EAN-2 and EAN-5 add-ons are then
    // enabled by name as well.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_EAN2, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_EAN5, zbar::ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(zbar::zbar_image_create(),
                                                                             zbar::zbar_image_destroy);
    // Y800 is zbar's 8-bit grayscale layout, which matches the raster's one byte per pixel.
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
    // The null cleanup handler leaves the pixels owned by r.
    zbar::zbar_image_set_data(image.get(), r.pixels.data(), r.pixels.size(), nullptr);
    Decoded d;
    // zbar_scan_image returns the number of symbols found: zero for none, negative on error.
    if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0) {
        d.error = "zbar found nothing";
        return d;
    }
    // When several symbols are found, only the first is reported.
    const zbar::zbar_symbol_t* sym = zbar::zbar_image_first_symbol(image.get());
    d.found = true;
    d.bytes.assign(zbar::zbar_symbol_get_data(sym), zbar::zbar_symbol_get_data_length(sym));
    d.format = zbar::zbar_get_symbol_name(zbar::zbar_symbol_get_type(sym));
    return d;
}

Decoded decode_with_dmtx(const Symbol& symbol, int scale) {
    // At least two modules of quiet zone are drawn here, whatever the symbol carries.
    Raster r = rasterize(symbol, scale, 2);
    Decoded d;
    DmtxImage* img = dmtxImageCreate(r.pixels.data(), r.width, r.height, DmtxPack8bppK);
    if (!img) {
        d.error = "dmtx image";
        return d;
    }
    dmtxImageSetProp(img, DmtxPropImageFlip, DmtxFlipNone);
    // A shrink factor of 1 makes libdmtx search the image at full resolution.
    DmtxDecode* dec = dmtxDecodeCreate(img, 1);
    dmtxDecodeSetProp(dec, DmtxPropFnc1, 0x1D);
    // The region search gives up five seconds from now.
    DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 5000);
    DmtxRegion* reg = dmtxRegionFindNext(dec, &timeout);
    if (reg) {
        DmtxMessage* msg = dmtxDecodeMatrixRegion(dec, reg, DmtxUndefined);
        if (msg) {
            d.found = true;
            d.bytes.assign(reinterpret_cast<const char*>(msg->output), msg->outputIdx);
            d.format = "DataMatrix";
            dmtxMessageDestroy(&msg);
        } else {
            d.error = "dmtx could not decode the region";
        }
        dmtxRegionDestroy(&reg);
    } else {
        d.error = "dmtx found no region";
    }
    // Objects are destroyed in reverse order of creation on every path. The image wraps r's
    // pixels, so it is destroyed before r goes out of scope.
    dmtxDecodeDestroy(&dec);
    dmtxImageDestroy(&img);
    return d;
}

}  // namespace orvantis::testing
