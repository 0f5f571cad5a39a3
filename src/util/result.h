#pragma once
// The outcome of an operation that can fail: a value, or the error text that
// the caller shows, logs or sends back ("Save failed: {}").

#include <optional>
#include <string>
#include <utility>

namespace varek {

template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts implicitly

    static Result failure(std::string error) {
        Result r;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

    // Empty when ok().
    const std::string& error() const { return error_; }

private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

// The outcome of an operation that returns nothing but can fail.
template <>
class Result<void> {
public:
    Result() = default;  // success

    static Result failure(std::string error) {
        Result r;
        r.failed_ = true;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    // Empty when ok().
    const std::string& error() const { return error_; }

private:
    bool failed_ = false;
    std::string error_;
};

}  // namespace varek
