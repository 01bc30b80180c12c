#pragma once
// The one error-value type of the project. A Result<T> holds a value or an Error that says what
// went wrong and where (the file, URL or tile it came from); either may carry warnings, texts about
// something that did not stop the work (a sample that was replaced, a line that was skipped).
// Status is a Result without a value. Failures are values: nothing here throws, except reading the
// value of a failed result or the failure of a successful one, which are programming errors
// (std::bad_variant_access, std::bad_optional_access). Plain data: any thread may hold one, as with
// any value.
//
//   plat::Result<Image> decode(...) { if (bad) return plat::fail("Cannot decode ...", source); ... }
//   auto bytes = readFile(path);
//   if (!bytes) return bytes.failure(); // the error and its warnings, into this function's type
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace plat {

// For the few callers that act on the kind of a failure; the message is for people.
enum class ErrorKind {
    Failed,    // anything that is not one of the kinds below
    NotFound,  // the file or record asked for does not exist
    BadFormat, // the data is damaged or cut short
    WrongType, // well-formed data of another kind than the one asked for
};

struct Error {
    std::string message; // the whole sentence to log or show; it names the source where that helps
    std::string source;  // the file, URL or tile the failure came from (empty when none applies)
    ErrorKind kind = ErrorKind::Failed;

    bool operator==(const Error&) const = default;
};

// A failure with the warnings gathered before it, on its way into a result of another type.
struct Failure {
    Error error;
    std::vector<std::string> warnings;
};

// The usual way to fail: `return plat::fail(fmt::format(...), source);` converts to any Result.
inline Error fail(std::string message, std::string_view source = {}, ErrorKind kind = ErrorKind::Failed) {
    return Error{std::move(message), std::string(source), kind};
}

template <typename T>
class Result;

namespace detail {
template <typename T>
inline constexpr bool isResult = false;
template <typename T>
inline constexpr bool isResult<Result<T>> = true;

inline const Error& noError() {
    static const Error none;
    return none;
}

// What both forms share: the warnings.
class ResultWarnings {
public:
    const std::vector<std::string>& warnings() const { return warnings_; }
    void addWarning(std::string text) { warnings_.push_back(std::move(text)); }

protected:
    ResultWarnings() = default;
    explicit ResultWarnings(std::vector<std::string> warnings) : warnings_(std::move(warnings)) {}

    std::vector<std::string> warnings_;
};
} // namespace detail

template <typename T>
class [[nodiscard]] Result : public detail::ResultWarnings {
    static_assert(!std::is_reference_v<T>, "a Result holds values");
    static_assert(!std::is_same_v<std::remove_cv_t<T>, Error> &&
                      !std::is_same_v<std::remove_cv_t<T>, Failure>,
                  "an error is not a value");

    template <typename U>
    static constexpr bool isValueArgument =
        std::is_constructible_v<T, U&&> && !detail::isResult<std::remove_cvref_t<U>> &&
        !std::is_same_v<std::remove_cvref_t<U>, Error> && !std::is_same_v<std::remove_cvref_t<U>, Failure>;

public:
    using value_type = T;

    // Success, from anything the value can be made of.
    template <typename U = T>
    requires isValueArgument<U> Result(U&& value) : v_(std::in_place_index<0>, std::forward<U>(value)) {}
    // Failure.
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}
    Result(Failure failure)
        : ResultWarnings(std::move(failure.warnings)), v_(std::in_place_index<1>, std::move(failure.error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // An empty error when ok().
    const Error& error() const { return ok() ? detail::noError() : std::get<1>(v_); }

    // Only when failed: the error and the warnings, to return from a function of another Result type.
    Failure failure() const& { return Failure{std::get<1>(v_), warnings_}; }
    Failure failure() && { return Failure{std::get<1>(std::move(v_)), std::move(warnings_)}; }

private:
    std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> : public detail::ResultWarnings {
public:
    using value_type = void;

    // Success.
    Result() = default;
    // Failure.
    Result(Error error) : error_(std::move(error)) {}
    Result(Failure failure) : ResultWarnings(std::move(failure.warnings)), error_(std::move(failure.error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }

    // An empty error when ok().
    const Error& error() const { return error_ ? *error_ : detail::noError(); }

    // Only when failed, as Result<T>::failure().
    Failure failure() const& { return Failure{error_.value(), warnings_}; }
    Failure failure() && { return Failure{std::move(error_).value(), std::move(warnings_)}; }

private:
    std::optional<Error> error_;
};

// Success or an error, with no value.
using Status = Result<void>;

} // namespace plat
