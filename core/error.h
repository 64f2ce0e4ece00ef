// The one error type of the core and the result type every fallible routine returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvantis {

// A payload or option the encoder refuses. Errors are values: the core never
// throws for bad input, only for a violated internal invariant (InternalError).
struct EncodeError {
    enum class Kind : std::uint8_t {
        EmptyInput,
        InvalidCharacter,
        InvalidLength,
        InvalidCheckDigit,
        DataTooLarge,
        InvalidGs1Syntax,
        InvalidOption,
        UnsupportedSymbology,
    };

    Kind kind = Kind::EmptyInput;
    // Display name of the failing symbology or check ("Code 128", "GS1", "UPU S10").
    const char* symbology = "";
    // InvalidCharacter: the character. InvalidCheckDigit: the computed check character.
    char32_t ch = 0;
    // InvalidCheckDigit: the check character given.
    char32_t actual_ch = 0;
    // InvalidCharacter: position of the character.
    std::size_t index = 0;
    // InvalidLength: the allowed lengths in words ("13 or 14 digits").
    const char* expected = "";
    // InvalidLength, DataTooLarge: the size found.
    std::size_t actual = 0;
    // DataTooLarge: the limit, in the same unit as `actual`.
    std::size_t max_capacity = 0;
    // InvalidGs1Syntax, InvalidOption: the complaint.
    std::string text;
    // UnsupportedSymbology: the id.
    std::uint32_t id = 0;

    static EncodeError empty_input() { return {}; }
    static EncodeError invalid_character(const char* symbology, char32_t ch, std::size_t index);
    static EncodeError invalid_length(const char* symbology, const char* expected, std::size_t actual);
    static EncodeError invalid_check_digit(const char* symbology, char32_t expected, char32_t actual);
    static EncodeError data_too_large(const char* symbology, std::size_t max_capacity, std::size_t actual);
    static EncodeError invalid_gs1_syntax(std::string message);
    static EncodeError invalid_option(std::string message);
    static EncodeError unsupported_symbology(std::uint32_t id);
};

// Appends the error's display text, one fixed template per kind, no line end.
void format_error_message(const EncodeError& error, std::string& out);
std::string format_error_message(const EncodeError& error);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t ch);

// A violated internal invariant. Only the C boundary and the CLI catch it.
class InternalError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

[[noreturn]] void internal_failure(const char* what);

// Either a value or an EncodeError.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T&& value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(const T& value) : v_(std::in_place_index<0>, value) {}
    Result(EncodeError error) : v_(std::in_place_index<1>, std::move(error)) {}
    // The value built in place from its fields or constructor arguments, never moved.
    template <typename... Args>
    requires std::is_constructible_v<T, Args&&...>
    explicit Result(std::in_place_t, Args&&... args) : v_(std::in_place_index<0>, std::forward<Args>(args)...) {}
    // A compiler without parenthesised aggregate initialisation (clang before 16, which
    // builds the fuzz target) takes the fields in braces and moves the value once.
    template <typename... Args>
    requires(!std::is_constructible_v<T, Args&&...>) explicit Result(std::in_place_t, Args&&... args)
        : v_(std::in_place_index<0>, T{std::forward<Args>(args)...}) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &std::get<0>(v_); }
    const T* operator->() const { return &std::get<0>(v_); }
    T& operator*() & { return std::get<0>(v_); }
    const T& operator*() const& { return std::get<0>(v_); }

    const EncodeError& error() const& { return std::get<1>(v_); }
    EncodeError&& error() && { return std::get<1>(std::move(v_)); }

private:
    std::variant<T, EncodeError> v_;
};

}  // namespace orvantis
