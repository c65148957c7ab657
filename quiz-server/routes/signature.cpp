#include "quiz-server/routes/signature.h"

#include <openssl/crypto.h>

#include <string>

#include "protocol/signature.h"

namespace velora::quiz_server {

bool signatureMatches(std::string_view signedText, std::string_view key, std::string_view hash) {
    std::string input;
    input.reserve(signedText.size() + key.size());
    input.append(signedText).append(key);
    const std::string expected = protocol::md5Signature(input);
    if (hash.size() != expected.size()) {
        return false;
    }
    return CRYPTO_memcmp(expected.data(), hash.data(), expected.size()) == 0;
}

}  // namespace velora::quiz_server
