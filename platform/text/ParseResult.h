#pragma once
// The outcome of reading outside text: a value, or the reason it could not be read. Parsers return
// it instead of throwing, so a bad line or document never crosses a layer as an exception.
#include <string>
#include <utility>
#include <variant>

namespace plat {

struct ParseError {
    std::string message;
};

template <typename T>
class ParseResult {
public:
    ParseResult(T value) : v_(std::move(value)) {}
    ParseResult(ParseError error) : v_(std::move(error)) {}
    static ParseResult failure(std::string message) { return ParseResult(ParseError{std::move(message)}); }

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Empty when ok().
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<1>(v_).message;
    }

private:
    std::variant<T, ParseError> v_;
};

} // namespace plat
