/*
 * Builds a P-256 key and a self-signed X.509 certificate in memory, then writes the certificate,
 * without its key, to a temporary PEM file. The constructor works in a fixed order: key,
 * certificate fields, extensions, signature, file. A step that fails a check throws
 * std::runtime_error. The destructor removes the file, so its path is good only while the object
 * lives.
 */
#include "tests/support/test_certificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace velora::testing {
namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

void addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, since it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "extension");
    // X509_add_ext stores a copy, so ours is freed either way, before the check can throw.
    const int added = X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
    check(added == 1, "adding an extension");
}

}  // namespace

TestCertificate::TestCertificate() {
    key_.reset(EVP_EC_gen("P-256"));
    check(key_ != nullptr, "key");
    certificate_.reset(X509_new());
    check(certificate_ != nullptr, "certificate");
    X509* cert = certificate_.get();
    // The field counts from zero: 2 means version 3, which extensions need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key_.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("velora loopback"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last because the signature covers the fields and extensions set above.
    check(X509_sign(cert, key_.get(), EVP_sha256()) > 0, "signing");

    char path[] = "/tmp/velora-test-ca-XXXXXX.pem";
    // 4 is the length of ".pem", the suffix kept after the six X.
    const int fd = mkstemps(path, 4);
    check(fd >= 0, "temporary file");
    pemFile_ = path;
    std::FILE* file = fdopen(fd, "w");
    check(file != nullptr, "opening the temporary file");
    const bool written = PEM_write_X509(file, cert) == 1;
    check(std::fclose(file) == 0 && written, "writing the PEM file");
}

TestCertificate::~TestCertificate() {
    if (!pemFile_.empty()) {
        std::remove(pemFile_.c_str());
    }
}

}  // namespace velora::testing
