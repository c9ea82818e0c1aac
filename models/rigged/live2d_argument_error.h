#pragma once

// The failures of the rigged model runtime's checked operations: a bad argument (ArgumentError)
// and a missing one (ArgumentNullError), each naming the argument.

#include <stdexcept>
#include <string>

namespace l2dfixed {

class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(const std::string& message, std::string paramName)
        : std::invalid_argument(message), m_paramName(std::move(paramName)) {}
    const std::string& paramName() const { return m_paramName; }

private:
    std::string m_paramName;
};

class ArgumentNullError : public ArgumentError {
public:
    using ArgumentError::ArgumentError;
};

} // namespace l2dfixed
