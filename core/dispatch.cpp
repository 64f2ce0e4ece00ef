/*
 * Routes a symbology to the encoder that serves it. encode_symbology is one switch over the
 * catalogue values that passes the payload and options on unchanged, either to a family encoder
 * that also receives the symbology or, for rMQR, MaxiCode, DotCode and Codablock F, to an encoder
 * that takes none.
 */
#include "core/dispatch.h"

#include "core/families.h"

namespace orvantis {

// Returns exactly what the chosen encoder returns, its Symbol or its EncodeError. encode_chunk
// calls it once per payload, from several worker threads at once in a parallel batch, with all of
// them sharing one options object by reference.
Result<Symbol> encode_symbology(Symbology symbology, std::string_view payload, const EncodeOptions& options) {
    // Every catalogue row, grouped under the entry that serves it. There is no default: a
    // symbology added to the catalogue but not here fails the build (-Wswitch, -Werror).
    switch (symbology) {
    case Symbology::Code128:
    case Symbology::Gs1128:
    case Symbology::Ean14:
    case Symbology::Sscc18:
    case Symbology::UpuS10:
    case Symbology::Dpd:
    // Family entries also receive the symbology because several values share each one; the seven
    // Code 128 based rows all end here.
    case Symbology::Hibc128: return encode_code128_family(symbology, payload, options);
    case Symbology::Ean13:
    case Symbology::Ean8:
    case Symbology::Upca:
    case Symbology::Upce:
    case Symbology::Isbn13:
    case Symbology::Ean2:
    case Symbology::Ean5: return encode_ean_upc_family(symbology, payload, options);
    case Symbology::Code39:
    case Symbology::Code39Mod43:
    case Symbology::Code39Ext:
    case Symbology::Code93:
    case Symbology::Pzn8:
    case Symbology::Pzn7:
    case Symbology::Code32:
    case Symbology::Hibc39:
    case Symbology::Logmars: return encode_code39_93_family(symbology, payload, options);
    case Symbology::Itf:
    case Symbology::Itf14:
    case Symbology::DpLeitcode:
    case Symbology::DpIdentcode:
    case Symbology::C25Industrial:
    case Symbology::C25Iata:
    case Symbology::C25Matrix:
    case Symbology::C25Datalogic: return encode_itf_2of5_family(symbology, payload, options);
    case Symbology::Codabar:
    case Symbology::Code11:
    case Symbology::Msi:
    case Symbology::Plessey:
    case Symbology::Telepen:
    case Symbology::TelepenNum:
    case Symbology::Pharmacode:
    case Symbology::Pharmacode2t:
    case Symbology::KoreaPost:
    case Symbology::Flattermarken: return encode_legacy_1d_family(symbology, payload, options);
    case Symbology::DatabarOmni:
    case Symbology::DatabarTrunc:
    case Symbology::DatabarStacked:
    case Symbology::DatabarStackedOmni:
    case Symbology::DatabarLtd: return encode_databar_family(symbology, payload, options);
    case Symbology::Qr:
    case Symbology::MicroQr:
    case Symbology::Gs1Qr:
    case Symbology::EpcQr:
    case Symbology::SwissQr: return encode_qr_family(symbology, payload, options);
    // Rmqr lies within the QR id range but has its own entry, which takes no symbology, unlike the
    // other five QR values above.
    case Symbology::Rmqr: return encode_rmqr(payload, options);
    case Symbology::Datamatrix:
    case Symbology::Gs1Datamatrix:
    case Symbology::HibcDm: return encode_datamatrix_family(symbology, payload, options);
    case Symbology::Aztec:
    case Symbology::AztecRunes:
    case Symbology::HibcAztec: return encode_aztec_family(symbology, payload, options);
    case Symbology::Maxicode: return encode_maxicode(payload, options);
    case Symbology::Dotcode: return encode_dotcode(payload, options);
    case Symbology::Pdf417:
    case Symbology::Pdf417Compact:
    case Symbology::MicroPdf417: return encode_pdf417_family(symbology, payload, options);
    case Symbology::CodablockF: return encode_codablock_f(payload, options);
    case Symbology::UspsImb:
    case Symbology::Postnet:
    case Symbology::Planet:
    case Symbology::Fim:
    case Symbology::Rm4scc:
    case Symbology::Kix:
    case Symbology::Mailmark:
    case Symbology::Auspost:
    // All nine postal values share one entry, FIM included, even though its catalogue kind is
    // Linear rather than FourState.
    case Symbology::Japanpost: return encode_postal_family(symbology, payload, options);
    }
    // Only a value cast from outside the catalogue gets here; callers look ids up first.
    internal_failure("symbology without an encoder family");
}

}  // namespace orvantis
