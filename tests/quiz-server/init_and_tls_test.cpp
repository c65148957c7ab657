#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

#include "quiz-server/commands/init_command.h"
#include "quiz-server/commands/self_signed_cert.h"
#include "quiz-server/storage/data_dir.h"
#include "quiz-server/storage/sqlite/sqlite_storage.h"
#include "tests/quiz-server/raw_connection.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

unsigned modeOf(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 0777;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A host's names go into the certificate's subject names, and nothing that
// is not a name or an address can: the text becomes part of the extension.
TEST(TlsNames, OnlyHostNamesAndAddressesAreTaken) {
    struct Case {
        const char* name;
        std::optional<std::string> subject;
    };
    const Case cases[] = {
        {"Quiz.Example", "DNS:quiz.example"},
        {"*.quiz.example", "DNS:*.quiz.example"},
        {"a-b.example", "DNS:a-b.example"},
        {"192.0.2.10", "IP:192.0.2.10"},
        {"2001:db8::1", "IP:2001:db8::1"},
        {"", std::nullopt},
        {"quiz.example,DNS:evil.example", std::nullopt},
        {"quiz example", std::nullopt},
        {"-quiz.example", std::nullopt},
        {"quiz..example", std::nullopt},
        {"quiz.*", std::nullopt},
        {"quiz.example.", std::nullopt},
        {"k\xc3\xb6y.example", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tlsSubjectName(c.name), c.subject) << c.name;
    }
}

TEST(TlsNames, TheCertificateVerifiesForThemBesideLocalhost) {
    TempDir temp;
    const DataDir dir{temp.path() / "data"};
    initDataDir(dir.root, {"Quiz.Example", "*.oyun.example", "192.0.2.10"});
    const std::unique_ptr<BIO, decltype(&BIO_free)> file(
        BIO_new_file(dir.tlsCertificate().c_str(), "r"), BIO_free);
    ASSERT_TRUE(file);
    const std::unique_ptr<X509, decltype(&X509_free)> cert(
        PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr), X509_free);
    ASSERT_TRUE(cert);
    for (const char* host : {"localhost", "quiz.example", "a.oyun.example"}) {
        EXPECT_EQ(X509_check_host(cert.get(), host, 0, 0, nullptr), 1) << host;
    }
    EXPECT_EQ(X509_check_host(cert.get(), "other.example", 0, 0, nullptr), 0);
    for (const char* address : {"127.0.0.1", "192.0.2.10"}) {
        EXPECT_EQ(X509_check_ip_asc(cert.get(), address, 0), 1) << address;
    }
    EXPECT_EQ(X509_check_ip_asc(cert.get(), "192.0.2.11", 0), 0);
}

TEST(Init, MakesADataDirectoryWithOwnerOnlySecrets) {
    TempDir temp;
    const DataDir dir{temp.path() / "data"};
    initDataDir(dir.root);
    EXPECT_EQ(modeOf(dir.root), 0700u);
    EXPECT_EQ(modeOf(dir.signingKey()), 0600u);
    EXPECT_EQ(modeOf(dir.tlsPrivateKey()), 0600u);
    EXPECT_EQ(modeOf(dir.tlsCertificate()), 0644u);
    EXPECT_TRUE(std::filesystem::exists(dir.database()));
    EXPECT_TRUE(isValidSigningKey(readSigningKey(dir)));
    EXPECT_NE(contents(dir.tlsCertificate()).find("BEGIN CERTIFICATE"), std::string::npos);
}

TEST(Init, NeverReplacesAKey) {
    TempDir temp;
    const DataDir dir{temp.path()};
    initDataDir(dir.root);
    const std::string key = readSigningKey(dir);
    EXPECT_THROW(initDataDir(dir.root), std::runtime_error);
    EXPECT_EQ(readSigningKey(dir), key);
}

// What a run killed at each step leaves behind; running init again finishes it.
TEST(Init, FinishesADirectoryThatAnInterruptedRunLeft) {
    struct Case {
        const char* what;
        void (*leave)(const DataDir&);
        bool keepsCertificate;
    };
    const Case cases[] = {
        {"an empty directory", [](const DataDir&) {}, false},
        {"a half-written key file under its temporary name",
         [](const DataDir& d) {
             replaceFile(d.tlsPrivateKey().string() + ".tmp", "-----BEGIN", 0600);
         },
         false},
        {"a key without its certificate",
         [](const DataDir& d) {
             replaceFile(d.tlsPrivateKey(), "-----BEGIN PRIVATE KEY-----\n", 0600);
         },
         false},
        {"certificate and key but no database or signing key",
         [](const DataDir& d) {
             const DataDir whole{d.root.parent_path() / "whole"};
             initDataDir(whole.root);
             std::filesystem::copy_file(whole.tlsPrivateKey(), d.tlsPrivateKey());
             std::filesystem::copy_file(whole.tlsCertificate(), d.tlsCertificate());
         },
         true},
        {"everything but the signing key",
         [](const DataDir& d) {
             const DataDir whole{d.root.parent_path() / "whole"};
             initDataDir(whole.root);
             for (const auto& file :
                  {whole.tlsPrivateKey(), whole.tlsCertificate(), whole.database()}) {
                 std::filesystem::copy_file(file, d.root / file.filename());
             }
             replaceFile(d.signingKey().string() + ".tmp", "abc", 0600);
         },
         true},
    };
    for (const Case& c : cases) {
        TempDir temp;
        const DataDir dir{temp.path() / "data"};
        std::filesystem::create_directories(dir.root);
        c.leave(dir);
        const std::string certificateBefore = contents(dir.tlsCertificate());
        ASSERT_NO_THROW(initDataDir(dir.root)) << c.what;
        EXPECT_TRUE(isValidSigningKey(readSigningKey(dir))) << c.what;
        EXPECT_TRUE(isMatchingPemPair(dir.tlsCertificate(), dir.tlsPrivateKey())) << c.what;
        EXPECT_EQ(modeOf(dir.tlsPrivateKey()), 0600u) << c.what;
        EXPECT_EQ(modeOf(dir.root), 0700u) << c.what;
        EXPECT_EQ(contents(dir.tlsCertificate()) == certificateBefore, c.keepsCertificate)
            << c.what;
        SqliteStorage storage(dir.database());
        EXPECT_TRUE(storage.counts().empty()) << c.what;
    }
}

TEST(SigningKey, IsFourteenRandomLowercaseLetters) {
    const std::string a = generateSigningKey();
    const std::string b = generateSigningKey();
    EXPECT_TRUE(isValidSigningKey(a)) << a;
    EXPECT_NE(a, b);
    for (const char* bad :
         {"", "abcdefghijklm", "abcdefghijklmno", "Abcdefghijklmn", "abcdefghijklm1"}) {
        EXPECT_FALSE(isValidSigningKey(bad)) << bad;
    }
}

TEST(SigningKey, AMalformedKeyFileIsRefused) {
    TempDir temp;
    const DataDir dir{temp.path()};
    EXPECT_THROW(readSigningKey(dir), std::runtime_error);
    replaceFile(dir.signingKey(), "short\n", 0600);
    EXPECT_THROW(readSigningKey(dir), std::runtime_error);
}

class Https : public ::testing::Test {
  protected:
    void SetUp() override {
        initDataDir(dir.root);
        ServerConfig config = testConfig();
        config.tls = TlsFiles{dir.tlsCertificate(), dir.tlsPrivateKey()};
        config.limits.requestTimeout = std::chrono::seconds(1);
        storage = std::make_unique<SqliteStorage>(dir.database());
        server = std::make_unique<QuizServer>(config, *storage, kKey, nullptr);
        port = server->bind();
        thread = std::thread([this] { server->run(); });
    }
    void TearDown() override {
        server->stop();
        thread.join();
    }

    httplib::Result fetchBoard(const std::string& host, bool trustCertificate) {
        httplib::SSLClient client(host, port);
        client.enable_server_certificate_verification(true);
        if (trustCertificate) {
            client.set_ca_cert_path(dir.tlsCertificate().c_str());
        }
        return client.Get("/dorvak/display.php?app=velora");
    }

    TempDir temp;
    DataDir dir{temp.path() / "data"};
    std::unique_ptr<SqliteStorage> storage;
    std::unique_ptr<QuizServer> server;
    int port = 0;
    std::thread thread;
};

TEST_F(Https, TheSelfSignedCertificateVerifiesForLocalhostAndLoopback) {
    for (const char* host : {"localhost", "127.0.0.1"}) {
        const auto res = fetchBoard(host, true);
        ASSERT_TRUE(res) << host << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200);
    }
}

TEST_F(Https, AClientThatDoesNotTrustItIsTurnedAway) {
    EXPECT_FALSE(fetchBoard("localhost", false));
}

// The handshake counts towards the time a request may take, so a client that
// connects and never speaks TLS is cut like one that never ends its head.
TEST_F(Https, AClientThatNeverHandshakesIsCutAndOthersAreServed) {
    RawConnection silent(port);
    RawConnection halfHello(port);
    halfHello.send(std::string("\x16\x03\x01\x00\xff", 5));
    EXPECT_TRUE(fetchBoard("localhost", true));
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_TRUE(halfHello.closedByServer());
}

TEST_F(Https, AHeadThatNeverEndsIsAnsweredWithATimeout) {
    RawConnection connection(port);
    timeval guard{20, 0};
    ::setsockopt(connection.fd(), SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> context(SSL_CTX_new(TLS_client_method()),
                                                         SSL_CTX_free);
    std::unique_ptr<SSL, void (*)(SSL*)> tls(SSL_new(context.get()), SSL_free);
    SSL_set_fd(tls.get(), connection.fd());
    ASSERT_EQ(SSL_connect(tls.get()), 1);
    const std::string head = "GET /dorvak/display.php?app=velora HTTP/1.1\r\nHost: x\r\n";
    ASSERT_GT(SSL_write(tls.get(), head.data(), static_cast<int>(head.size())), 0);
    std::string reply;
    char buffer[1024];
    for (int n; (n = SSL_read(tls.get(), buffer, sizeof buffer)) > 0;) {
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(statusOf(reply), 408) << reply;
    EXPECT_TRUE(fetchBoard("localhost", true));
}

// What a TLS 1.2 client offering only `ciphers` gets: the suite the
// server chose, or empty when the handshake fails.
std::string tls12Suite(int port, const char* ciphers) {
    RawConnection connection(port);
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> context(SSL_CTX_new(TLS_client_method()),
                                                         SSL_CTX_free);
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(context.get(), TLS1_2_VERSION);
    if (SSL_CTX_set_cipher_list(context.get(), ciphers) != 1) {
        return "(the client cannot offer " + std::string(ciphers) + ")";
    }
    std::unique_ptr<SSL, void (*)(SSL*)> tls(SSL_new(context.get()), SSL_free);
    SSL_set_fd(tls.get(), connection.fd());
    if (SSL_connect(tls.get()) != 1) {
        return "";
    }
    return SSL_CIPHER_get_name(SSL_get_current_cipher(tls.get()));
}

// The certificate init makes has a P-256 key, so the ECDSA suites are the
// ones it can sign for.
TEST_F(Https, TlsTwelveOffersEcdheWithAeadOnlyInTheServersOrder) {
    struct Case {
        const char* offered;
        const char* chosen;  // empty: refused
    };
    const Case cases[] = {
        {"ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES128-SHA256:ECDHE-ECDSA-AES256-SHA384", ""},
        {"AES128-GCM-SHA256:AES256-GCM-SHA384", ""},
        {"ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-AES128-GCM-"
         "SHA256",
         "ECDHE-ECDSA-AES128-GCM-SHA256"},
        {"ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-ECDSA-AES256-GCM-SHA384",
         "ECDHE-ECDSA-AES256-GCM-SHA384"},
        {"ECDHE-ECDSA-CHACHA20-POLY1305", "ECDHE-ECDSA-CHACHA20-POLY1305"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tls12Suite(port, c.offered), c.chosen) << c.offered;
    }
    EXPECT_TRUE(fetchBoard("localhost", true));
}

TEST(HttpsSetup, AMissingCertificateFailsAtStart) {
    TempDir temp;
    SqliteStorage storage(temp.path() / "quiz.db");
    ServerConfig config = testConfig();
    config.tls = TlsFiles{temp.path() / "none.pem", temp.path() / "none-key.pem"};
    EXPECT_THROW(QuizServer(config, storage, kKey, nullptr), std::runtime_error);
}

}  // namespace
}  // namespace velora::quiz_server::testing
