#pragma once
// How a decoder, converter or archive operation tells its caller what went
// wrong. Outside bytes fail often and in ordinary ways (damage, an
// unsupported method, encryption), so these failures are values the caller
// must look at, not exceptions; exceptions stay for the file system
// (IoFailure) and for what no caller can handle. The failure carries a kind,
// which decides what the user is told, and a detail in plain English for the
// companion's stderr and the error log.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

enum class FailureKind : uint8_t {
    Io,          // the file system refused: open, read, write, no space
    Damaged,     // the bytes break the format's own rules
    Unsupported, // well-formed, but a method or variant this reader lacks
    Encrypted,   // DRM, or a password that is missing or wrong
    TooLarge,    // over one of the size bounds that protect memory and disk
    NoText,      // read correctly, but there is no text in it
    Cancelled,   // the user stopped it
};

struct LumFailure {
    FailureKind kind = FailureKind::Damaged;
    std::string detail;
};

inline LumFailure Fail(FailureKind kind, std::string detail)
{
    return LumFailure{kind, std::move(detail)};
}

template <class T>
class [[nodiscard]] LumResult {
public:
    LumResult(T value) : state_(std::move(value)) {}
    LumResult(LumFailure failure) : state_(std::move(failure)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // Only when Ok().
    T& Value() { return std::get<0>(state_); }
    const T& Value() const { return std::get<0>(state_); }
    T TakeValue() { return std::move(std::get<0>(state_)); }

    // Only when !Ok().
    const LumFailure& Failure() const { return std::get<1>(state_); }
    FailureKind Kind() const { return Failure().kind; }
    const std::string& Detail() const { return Failure().detail; }

private:
    std::variant<T, LumFailure> state_;
};

// A result without a value: success, or the failure.
class [[nodiscard]] LumStatus {
public:
    LumStatus() = default;
    LumStatus(LumFailure failure) : failed_(true), failure_(std::move(failure)) {}
    static LumStatus Success() { return LumStatus(); }

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }

    // Only when !Ok().
    const LumFailure& Failure() const { return failure_; }
    FailureKind Kind() const { return failure_.kind; }
    const std::string& Detail() const { return failure_.detail; }

private:
    bool failed_ = false;
    LumFailure failure_;
};
