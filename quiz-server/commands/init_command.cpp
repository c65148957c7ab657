#include "quiz-server/commands/init_command.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "quiz-server/commands/self_signed_cert.h"
#include "quiz-server/storage/data_dir.h"
#include "quiz-server/storage/postgres/postgres_storage.h"
#include "quiz-server/storage/sqlite/sqlite_storage.h"

namespace velora::quiz_server {
namespace {

constexpr int kCertificateDays = 825;

}  // namespace

std::string generateSigningKey() {
    std::string key;
    while (key.size() < 14) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) {
            throw std::runtime_error("no secure random source");
        }
        for (const unsigned char b : bytes) {
            // 234 = 9 * 26: rejecting bytes above it keeps every letter equally likely.
            if (b < 234 && key.size() < 14) {
                key.push_back(static_cast<char>('a' + b % 26));
            }
        }
    }
    return key;
}

std::string sharedSigningKey(const std::string& url) {
    PostgresStorage storage(url, 1, url);
    const std::optional<std::string> key = storage.sharedSigningKey();
    if (!key) {
        throw std::runtime_error(
            "the database holds no shared signing key yet: serve the first instance on it, then "
            "join the others");
    }
    if (!isValidSigningKey(*key)) {
        throw std::runtime_error("the database's shared signing key is not 14 lowercase letters");
    }
    return *key;
}

// Each step can be repeated: `init` killed half way is finished by running it
// again. Every file appears whole or not at all.
bool isInitialised(const std::filesystem::path& root) {
    return std::filesystem::exists(DataDir{root}.signingKey());
}

void initDataDir(const std::filesystem::path& root, const std::vector<std::string>& tlsNames,
                 const std::optional<std::string>& signingKey) {
    namespace fs = std::filesystem;
    const DataDir dir{root};
    if (isInitialised(root)) {
        throw std::runtime_error(root.string() + " is already initialised");
    }
    fs::create_directories(root);
    fs::permissions(root, fs::perms::owner_all);
    if (!isMatchingPemPair(dir.tlsCertificate(), dir.tlsPrivateKey())) {
        const PemPair tls = makeSelfSignedCertificate(kCertificateDays, tlsNames);
        replaceFile(dir.tlsPrivateKey(), tls.privateKey, 0600);
        replaceFile(dir.tlsCertificate(), tls.certificate, 0644);
    }
    { SqliteStorage storage(dir.database()); }
    // Written last: a directory with a key is a complete one.
    replaceFile(dir.signingKey(), signingKey.value_or(generateSigningKey()) + "\n", 0600);
}

}  // namespace velora::quiz_server
