// The contenders: Orvantis through its C interface, zxing-cpp's MultiFormatWriter,
// libqrencode and libdmtx, each doing the whole job a caller asks of it: encode and
// release, or encode, write an SVG text and release.
//
// SVG for the peers: zxing-cpp's own ToSVG on the matrix its writer made; libqrencode
// and libdmtx have no SVG writer of their own, so their matrices go through
// `runs_svg` below, one path with a subpath per horizontal run of dark modules.
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/BitMatrixIO.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ZXVersion.h>
#include <dmtx.h>
#include <qrencode.h>

#include "bench/peers/peers.h"
#include "orvantis.h"

namespace orvantis::bench {
namespace {

void append_int(std::string& text, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

std::string dimensions(int width, int height) {
    std::string text;
    append_int(text, width);
    text += 'x';
    append_int(text, height);
    return text;
}

// A plain SVG of a module matrix with `quiet` light modules around it: one path,
// one subpath per horizontal run of dark modules.
template <class IsDark>
std::string runs_svg(int width, int height, int quiet, IsDark is_dark) {
    std::string svg;
    svg.reserve(160 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    svg +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
        "viewBox=\"0 0 ";
    append_int(svg, width + 2 * quiet);
    svg += ' ';
    append_int(svg, height + 2 * quiet);
    svg += "\" stroke=\"none\">\n<path d=\"";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            if (!is_dark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && is_dark(x, y)) ++x;
            svg += 'M';
            append_int(svg, start + quiet);
            svg += ',';
            append_int(svg, y + quiet);
            svg += 'h';
            append_int(svg, x - start);
            svg += "v1h-";
            append_int(svg, x - start);
            svg += 'z';
        }
    }
    svg += "\"/>\n</svg>\n";
    return svg;
}

const std::uint8_t* bytes_of(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// Defaults of the C interface (a null options record): error-correction level 2,
// which is QR level M, PDF417 security level 2 and Aztec's 23 %, and text shown.
Contender orvantis_contender(const Workload& workload, Operation operation) {
    const std::uint32_t id = workload.orvantis_id;
    const std::string payload = workload.payload;
    Contender c{"orvantis", {}, {}};
    if (operation == Operation::Encode) {
        c.run = [id, payload] {
            OrvantisHandle* handle = orvantis_encode(id, bytes_of(payload), payload.size(), nullptr);
            orvantis_free_handle(handle);
            return handle != nullptr;
        };
    } else {
        c.run = [id, payload] {
            OrvantisHandle* handle = orvantis_encode(id, bytes_of(payload), payload.size(), nullptr);
            if (handle == nullptr) return false;
            const OrvantisBuffer svg = orvantis_render_svg(handle);
            const bool ok = svg.status == 0 && svg.len != 0;
            orvantis_free_buffer(svg);
            orvantis_free_handle(handle);
            return ok;
        };
    }
    c.describe = [id, payload] {
        OrvantisHandle* handle = orvantis_encode(id, bytes_of(payload), payload.size(), nullptr);
        if (handle == nullptr) return std::string("failed: ") + orvantis_last_error();
        char* label = orvantis_version_label(handle);
        std::string text = label;
        orvantis_free_string(label);
        orvantis_free_handle(handle);
        return text;
    };
    return c;
}

ZXing::BarcodeFormat zxing_format(ZxingFormat format) {
    using F = ZXing::BarcodeFormat;
    switch (format) {
    case ZxingFormat::Ean13: return F::EAN13;
    case ZxingFormat::Ean8: return F::EAN8;
    case ZxingFormat::UpcA: return F::UPCA;
    case ZxingFormat::UpcE: return F::UPCE;
    case ZxingFormat::Code128: return F::Code128;
    case ZxingFormat::Code39: return F::Code39;
    case ZxingFormat::Code93: return F::Code93;
    case ZxingFormat::Itf: return F::ITF;
    case ZxingFormat::Codabar: return F::Codabar;
    case ZxingFormat::Qr: return F::QRCode;
    case ZxingFormat::DataMatrix: return F::DataMatrix;
    case ZxingFormat::Pdf417: return F::PDF417;
    case ZxingFormat::Aztec: return F::Aztec;
    case ZxingFormat::None: break;
    }
    return F::None;
}

// The writer's defaults but the error-correction level; its matrices include its
// default margin, and a 1-D code is one row high (the smallest size it accepts).
Contender zxing_contender(const Workload& workload, Operation operation) {
    ZXing::MultiFormatWriter writer(zxing_format(workload.zxing));
    if (workload.zxing_ecc >= 0) writer.setEccLevel(workload.zxing_ecc);
    const std::string payload = workload.payload;
    Contender c{"zxing-cpp", {}, {}};
    if (operation == Operation::Encode) c.run = [writer, payload] { return writer.encode(payload, 0, 0).width() > 0; };
    else c.run = [writer, payload] { return !ZXing::ToSVG(writer.encode(payload, 0, 0)).empty(); };
    c.describe = [writer, payload] {
        const ZXing::BitMatrix matrix = writer.encode(payload, 0, 0);
        return dimensions(matrix.width(), matrix.height()) + " with margin";
    };
    return c;
}

QRcode* qrencode_symbol(const std::string& payload, QrencodePeer kind) {
    // Mode hint 8-bit with case kept: the library splits the text into the cheapest
    // numeric, alphanumeric and 8-bit segments itself.
    if (kind == QrencodePeer::QrLevelM) return QRcode_encodeString(payload.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    return QRcode_encodeStringMQR(payload.c_str(), 4, QR_ECLEVEL_Q, QR_MODE_8, 1);
}

Contender qrencode_contender(const Workload& workload, Operation operation) {
    const QrencodePeer kind = workload.qrencode;
    const std::string payload = workload.payload;
    Contender c{"libqrencode", {}, {}};
    if (operation == Operation::Encode) {
        c.run = [kind, payload] {
            QRcode* code = qrencode_symbol(payload, kind);
            QRcode_free(code);
            return code != nullptr;
        };
    } else {
        const int quiet = kind == QrencodePeer::QrLevelM ? 4 : 2;
        c.run = [kind, payload, quiet] {
            QRcode* code = qrencode_symbol(payload, kind);
            if (code == nullptr) return false;
            const int w = code->width;
            const std::string svg =
                runs_svg(w, w, quiet, [code, w](int x, int y) { return (code->data[y * w + x] & 1) != 0; });
            QRcode_free(code);
            return !svg.empty();
        };
    }
    c.describe = [kind, payload] {
        QRcode* code = qrencode_symbol(payload, kind);
        if (code == nullptr) return std::string("failed");
        std::string text(kind == QrencodePeer::QrLevelM ? "V" : "M");
        append_int(text, code->version);
        text += ' ';
        text += dimensions(code->width, code->width);
        QRcode_free(code);
        return text;
    };
    return c;
}

// libdmtx's encoder renders into an image; one pixel per module and no margin make
// that image the module matrix.
DmtxEncode* dmtx_symbol(std::string& payload) {
    DmtxEncode* encode = dmtxEncodeCreate();
    if (encode == nullptr) return nullptr;
    dmtxEncodeSetProp(encode, DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(encode, DmtxPropMarginSize, 0);
    if (dmtxEncodeDataMatrix(encode, static_cast<int>(payload.size()),
                             reinterpret_cast<unsigned char*>(payload.data())) != DmtxPass)
        dmtxEncodeDestroy(&encode);
    return encode;
}

Contender dmtx_contender(const Workload& workload, Operation operation) {
    std::string payload = workload.payload;
    Contender c{"libdmtx", {}, {}};
    if (operation == Operation::Encode) {
        c.run = [payload]() mutable {
            DmtxEncode* encode = dmtx_symbol(payload);
            const bool ok = encode != nullptr;
            dmtxEncodeDestroy(&encode);
            return ok;
        };
    } else {
        c.run = [payload]() mutable {
            DmtxEncode* encode = dmtx_symbol(payload);
            if (encode == nullptr) return false;
            const DmtxImage* image = encode->image;
            const bool bottom_up = (image->imageFlip & DmtxFlipY) != 0;
            const std::string svg = runs_svg(image->width, image->height, 1, [image, bottom_up](int x, int y) {
                const int row = bottom_up ? image->height - 1 - y : y;
                return image->pxl[row * image->rowSizeBytes + x * image->bytesPerPixel] == 0;
            });
            dmtxEncodeDestroy(&encode);
            return !svg.empty();
        };
    }
    c.describe = [payload]() mutable {
        DmtxEncode* encode = dmtx_symbol(payload);
        if (encode == nullptr) return std::string("failed");
        std::string text = dimensions(encode->image->width, encode->image->height);
        dmtxEncodeDestroy(&encode);
        return text;
    };
    return c;
}

}  // namespace

std::string contender_versions() {
    std::string text = "orvantis ";
    text += orvantis_version();
    text += ", zxing-cpp ";
    append_int(text, ZXING_VERSION_MAJOR);
    text += '.';
    append_int(text, ZXING_VERSION_MINOR);
    text += '.';
    append_int(text, ZXING_VERSION_PATCH);
    text += ", libqrencode ";
    text += QRcode_APIVersionString();
    text += ", libdmtx ";
    text += dmtxVersion();
    return text;
}

std::vector<Contender> make_contenders(const Workload& workload, Operation operation) {
    std::vector<Contender> contenders{orvantis_contender(workload, operation)};
    if (workload.zxing != ZxingFormat::None) contenders.push_back(zxing_contender(workload, operation));
    if (workload.qrencode != QrencodePeer::None) contenders.push_back(qrencode_contender(workload, operation));
    if (workload.dmtx) contenders.push_back(dmtx_contender(workload, operation));
    return contenders;
}

}  // namespace orvantis::bench
