#include "quiz-server/routes/maintainer_password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "quiz-server/routes/text_checks.h"
#include "quiz-server/storage/data_dir.h"
#include "text/file_text.h"

namespace velora::quiz_server {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Reading a record never trusts its iteration count blindly.
constexpr long long kMaxIterations = 10000000;

std::string hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::optional<std::vector<unsigned char>> unhex(std::string_view text) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    if (text.empty() || text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return out;
}

std::array<unsigned char, kHashBytes> derive(std::string_view password,
                                             const std::vector<unsigned char>& salt,
                                             int iterations) {
    std::array<unsigned char, kHashBytes> out{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1) {
        throw std::runtime_error("cannot hash the password");
    }
    return out;
}

// The record's fields; empty views when it is not of the expected form.
struct Fields {
    std::string_view iterations;
    std::string_view salt;
    std::string_view hash;
};

std::optional<Fields> split(std::string_view record) {
    std::string_view parts[4];
    for (int i = 0; i < 3; ++i) {
        const auto dollar = record.find('$');
        if (dollar == std::string_view::npos) {
            return std::nullopt;
        }
        parts[i] = record.substr(0, dollar);
        record.remove_prefix(dollar + 1);
    }
    parts[3] = record;
    if (parts[0] != kScheme) {
        return std::nullopt;
    }
    return Fields{parts[1], parts[2], parts[3]};
}

}  // namespace

std::string hashPassword(std::string_view password, int iterations) {
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        throw std::runtime_error("no secure random source");
    }
    const auto hash = derive(password, salt, iterations);
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" +
           hex(salt.data(), salt.size()) + "$" + hex(hash.data(), hash.size());
}

bool passwordMatches(std::string_view record, std::string_view password) {
    const auto fields = split(record);
    if (!fields) {
        return false;
    }
    const auto iterations = parseDigits(fields->iterations, 8);
    const auto salt = unhex(fields->salt);
    const auto expected = unhex(fields->hash);
    if (!iterations || *iterations < 1 || *iterations > kMaxIterations || !salt || !expected ||
        expected->size() != kHashBytes) {
        return false;
    }
    const auto actual = derive(password, *salt, static_cast<int>(*iterations));
    return CRYPTO_memcmp(actual.data(), expected->data(), kHashBytes) == 0;
}

void storePassword(const std::filesystem::path& file, std::string_view password) {
    replaceFile(file, hashPassword(password) + "\n", 0600);
}

std::optional<std::string> readPasswordRecord(const std::filesystem::path& file) {
    auto text = text::readFileText(file);
    if (!text) {
        return std::nullopt;
    }
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) {
        text->pop_back();
    }
    if (text->empty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace velora::quiz_server
