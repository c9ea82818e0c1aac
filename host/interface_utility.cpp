/*
 * Turns failures into readable text and byte buffers into MD5 digests. Both what overloads build
 * the same line, and the one for an exception_ptr goes through describe, which also copes with
 * thrown values that are not std::exception. MD5String feeds MD5Buffer, which spells out the bytes
 * of computeMD5Buffer.
 */
#include "host/interface_utility.h"

#include "platform/engine/log.h"

#include <cxxabi.h>
#include <fmt/format.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace InterfaceUtility {
std::string typeName(const std::exception& e) { return engine::readableTypeName(typeid(e)); }

FailureText describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return {typeName(e), e.what()};
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        // The type can be null for an exception that did not come from C++, hence the fallback
        // name.
        return {type != nullptr ? engine::readableTypeName(*type) : std::string("unknown"), {}};
    }
}

std::string what(const std::exception& e) { return fmt::format("({0}){1}", typeName(e), e.what()); }

std::string what(const std::exception_ptr& failure) {
    FailureText text = describe(failure);
    return fmt::format("({0}){1}", text.type, text.message);
}

// Kept out of line so that this function has a stack frame of its own.
__attribute__((noinline)) std::string stackTrace() { return engine::stackTrace(1); }

std::array<uint8_t, 16> computeMD5Buffer(std::span<const uint8_t> buffer) {
    std::array<uint8_t, 16> digest{};
    unsigned int length = 0;
    if (EVP_Digest(buffer.data(), buffer.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("MD5 digest failed");
    return digest;
}

std::string MD5Buffer(std::span<const uint8_t> buffer) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (uint8_t byte : computeMD5Buffer(buffer)) {
        // High half first, so the byte 0x3F gives "3f" and 0x05 keeps its leading zero.
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0xF]);
    }
    return hex;
}

std::string MD5String(std::string_view input) {
    return MD5Buffer({reinterpret_cast<const uint8_t*>(input.data()), input.size()});
}

} // namespace InterfaceUtility
