#include "quiz-server/commands/self_signed_cert.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

namespace velora::quiz_server {
namespace {

template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* p) const {
        Free(p);
    }
};

using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using Number = std::unique_ptr<BIGNUM, Deleter<BN_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("certificate: ") + what + " failed");
    }
}

void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    Extension ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    check(ext != nullptr, "extension");
    check(X509_add_ext(cert, ext.get(), -1) == 1, "add extension");
}

template <typename Write>
std::string toPem(Write write) {
    Bio bio(BIO_new(BIO_s_mem()));
    check(bio != nullptr, "buffer");
    check(write(bio.get()) == 1, "PEM encoding");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

std::optional<std::string> tlsSubjectName(std::string_view name) {
    const std::string text(name);
    in6_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) == 1 ||
        ::inet_pton(AF_INET6, text.c_str(), &address) == 1) {
        return "IP:" + text;
    }
    // Labels of letters, digits and inner hyphens, the first one "*" for a
    // wildcard, at most 253 characters in all.
    if (name.empty() || name.size() > 253) {
        return std::nullopt;
    }
    std::string lower;
    std::size_t start = 0;
    while (start <= name.size()) {
        const auto end = std::min(name.find('.', start), name.size());
        const std::string_view label = name.substr(start, end - start);
        const bool wildcard = start == 0 && label == "*" && end < name.size();
        if (!wildcard) {
            if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
                return std::nullopt;
            }
            for (const char c : label) {
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
                    return std::nullopt;
                }
            }
        }
        for (const char c : label) {
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        if (end == name.size()) {
            break;
        }
        lower.push_back('.');
        start = end + 1;
    }
    return "DNS:" + lower;
}

PemPair makeSelfSignedCertificate(int validDays, const std::vector<std::string>& names) {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");

    Cert cert(X509_new());
    check(cert != nullptr, "allocation");
    check(X509_set_version(cert.get(), X509_VERSION_3) == 1, "version");

    Number serial(BN_new());
    check(serial && BN_rand(serial.get(), 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "serial");
    check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) != nullptr, "serial");

    check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0) != nullptr, "start date");
    check(X509_time_adj_ex(X509_getm_notAfter(cert.get()), validDays, 0, nullptr) != nullptr,
          "end date");
    check(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");

    X509_NAME* name = X509_get_subject_name(cert.get());
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                                     0) == 1,
          "subject");
    check(X509_set_issuer_name(cert.get(), name) == 1, "issuer");

    addExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature");
    addExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    std::string subjectNames = "DNS:localhost,IP:127.0.0.1";
    for (const std::string& host : names) {
        const auto subject = tlsSubjectName(host);
        check(subject.has_value(), "a host name");
        subjectNames += "," + *subject;
    }
    addExtension(cert.get(), NID_subject_alt_name, subjectNames.c_str());
    addExtension(cert.get(), NID_subject_key_identifier, "hash");

    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

    PemPair pair;
    pair.certificate = toPem([&](BIO* bio) { return PEM_write_bio_X509(bio, cert.get()); });
    pair.privateKey = toPem([&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return pair;
}

bool isMatchingPemPair(const std::filesystem::path& certificate,
                       const std::filesystem::path& privateKey) {
    const Bio certFile(BIO_new_file(certificate.c_str(), "r"));
    const Bio keyFile(BIO_new_file(privateKey.c_str(), "r"));
    if (!certFile || !keyFile) {
        return false;
    }
    const Cert cert(PEM_read_bio_X509(certFile.get(), nullptr, nullptr, nullptr));
    const Key key(PEM_read_bio_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr));
    return cert && key && X509_check_private_key(cert.get(), key.get()) == 1;
}

}  // namespace velora::quiz_server
