#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "quiz-server/data_dir.h"
#include "quiz-server/init_command.h"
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

TEST(HttpsSetup, AMissingCertificateFailsAtStart) {
    TempDir temp;
    SqliteStorage storage(temp.path() / "quiz.db");
    ServerConfig config = testConfig();
    config.tls = TlsFiles{temp.path() / "none.pem", temp.path() / "none-key.pem"};
    EXPECT_THROW(QuizServer(config, storage, kKey, nullptr), std::runtime_error);
}

}  // namespace
}  // namespace velora::quiz_server::testing
