#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace tavrin {

// An error that crosses a module boundary: what went wrong, and what it concerns
// (a path, a URL, a setting name). The player usually never sees it; tests and the
// command-line front end do.
struct Error {
    std::string message;
    std::string context;

    std::string Describe() const { return context.empty() ? message : message + ": " + context; }
};

// A value or an error. Operations that can fail return this instead of throwing.
template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }

    const T& Value() const& {
        assert(Ok());
        return *m_value;
    }
    T& Value() & {
        assert(Ok());
        return *m_value;
    }
    T&& Value() && {
        assert(Ok());
        return std::move(*m_value);
    }
    T ValueOr(T fallback) const { return Ok() ? *m_value : std::move(fallback); }

    const Error& GetError() const {
        assert(!Ok());
        return m_error;
    }

  private:
    std::optional<T> m_value;
    Error m_error;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : m_failed(true), m_error(std::move(error)) {}

    bool Ok() const { return !m_failed; }
    explicit operator bool() const { return Ok(); }
    const Error& GetError() const {
        assert(m_failed);
        return m_error;
    }

  private:
    bool m_failed = false;
    Error m_error;
};

inline Error MakeError(std::string message, std::string context = {}) {
    return Error{std::move(message), std::move(context)};
}

}  // namespace tavrin
