#pragma once

#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace velora::testing {

// A throwaway self-signed certificate for 127.0.0.1 (as an IP address, with
// no host name), made with OpenSSL when the test runs, and the same
// certificate written to a PEM file that a client can be told to trust.
class TestCertificate {
  public:
    TestCertificate();
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    X509* certificate() const { return certificate_.get(); }
    EVP_PKEY* privateKey() const { return key_.get(); }
    const std::string& pemFile() const { return pemFile_; }

  private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, &EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> certificate_{nullptr, &X509_free};
    std::string pemFile_;
};

}  // namespace velora::testing
