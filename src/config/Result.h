#pragma once
// A value or an error that names what is wrong and where. Core operations
// return these instead of throwing, so a bad file never ends the program.
#include <optional>
#include <string>
#include <utility>

namespace kestrane {

// The icon of the message box a window shows an error in.
enum class MessageIcon { None, Information, Warning, Critical };

struct Error {
    std::string message;  // complete text for the user, names file/section/key
    std::string file;
    std::string section;
    std::string key;
    long line = 0;  // 1-based line number in a zone file, 0 when none
    // How a window shows it: the message box's title (empty: the window's
    // own) and icon.
    std::string title;
    MessageIcon icon = MessageIcon::Critical;
};

// An error about a file, and where in it (a configuration's section and key).
inline Error PlaceError(std::string message, std::string file = {}, std::string section = {},
                        std::string key = {}) {
    Error e;
    e.message = std::move(message);
    e.file = std::move(file);
    e.section = std::move(section);
    e.key = std::move(key);
    return e;
}

// A refusal a window shows in a message box of this title and icon.
inline Error RefusalError(std::string message, std::string title, MessageIcon icon) {
    Error e;
    e.message = std::move(message);
    e.title = std::move(title);
    e.icon = icon;
    return e;
}

template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}
    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *m_value; }
    const T& value() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    const Error& error() const { return m_error; }

private:
    std::optional<T> m_value;
    Error m_error;
};

// For operations that return nothing on success.
struct Status {
    Status() = default;
    Status(Error e) : m_error(std::move(e)), m_failed(true) {}
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

}  // namespace kestrane
