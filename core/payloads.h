// Payload builders shared by several families: HIBC, UPU S10 and EPC-QR,
// and the Code 39 value table they rest on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"

namespace orvantis {

// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%": character at index v has Code 39 value v.
inline constexpr std::string_view HIBC_CHECK_CHARSET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Code 39 values of the bytes 32..90 (index byte - 32) for 0-9, A-Z, '-', '.', ' ', '$', '/', '+';
// 0 for every other byte, '%' included. Test membership with is_code39_no_percent_char.
extern const std::array<std::uint64_t, 59> CODE39_VALUES_NO_PERCENT;
bool is_code39_no_percent_char(char32_t ch);

// '+' prefixed (unless present) data with its Mod-43 check character.
Result<std::string> build_hibc_payload(std::string_view text);
// The 13-character identifier (upper case) with its check digit computed or verified.
Result<std::string> normalize_upu_s10(std::string_view text);
// The 11-line EPC069-12 block, or a ready-made "BCD\n..." block with CR LF made LF.
Result<std::string> build_epc_qr_payload(std::string_view text);

}  // namespace orvantis
