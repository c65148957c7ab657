#include "quiz-server/routes/maintainer_password.h"

#include <gtest/gtest.h>

#include "quiz-server/http/basic_auth.h"
#include "quiz-server/storage/data_dir.h"
#include "tests/support/temp_dir.h"

namespace velora::quiz_server {
namespace {

TEST(MaintainerPassword, MatchesOnlyThePasswordItWasMadeFrom) {
    const std::string record = hashPassword("doğru parola", 1000);
    EXPECT_TRUE(passwordMatches(record, "doğru parola"));
    for (const char* other : {"", "doğru parol", "doğru parolaa", "Doğru parola", "dogru parola"}) {
        EXPECT_FALSE(passwordMatches(record, other)) << other;
    }
}

TEST(MaintainerPassword, KeepsNoPasswordAndSaltsEachRecord) {
    const std::string first = hashPassword("doğru parola", 1000);
    const std::string second = hashPassword("doğru parola", 1000);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find("parola"), std::string::npos);
    EXPECT_TRUE(first.starts_with("pbkdf2-sha256$1000$"));
    EXPECT_TRUE(hashPassword("x").starts_with("pbkdf2-sha256$600000$"));
}

TEST(MaintainerPassword, ARecordOfAnotherFormMatchesNothing) {
    const std::string good = hashPassword("doğru parola", 10);
    const std::string salt = good.substr(17, 32);
    const std::string hash = good.substr(50);
    for (const std::string& record :
         {std::string(), std::string("doğru parola"), "pbkdf2-sha256$10$" + salt,
          "pbkdf2-sha1$10$" + salt + "$" + hash, "pbkdf2-sha256$0$" + salt + "$" + hash,
          "pbkdf2-sha256$99999999$" + salt + "$" + hash, "pbkdf2-sha256$x$" + salt + "$" + hash,
          "pbkdf2-sha256$10$" + salt + "$" + hash.substr(2),
          "pbkdf2-sha256$10$" + salt + "$" + hash + "00",
          "pbkdf2-sha256$10$zz" + salt.substr(2) + "$" + hash}) {
        EXPECT_FALSE(passwordMatches(record, "doğru parola")) << record;
    }
    EXPECT_TRUE(passwordMatches("pbkdf2-sha256$10$" + salt + "$" + hash, "doğru parola"));
}

TEST(MaintainerPassword, IsStoredOwnerOnlyAndReadBack) {
    velora::testing::TempDir dir;
    const auto file = dir.path() / "maintainer-password";
    EXPECT_FALSE(readPasswordRecord(file));
    storePassword(file, "doğru parola");
    const auto record = readPasswordRecord(file);
    ASSERT_TRUE(record);
    EXPECT_TRUE(passwordMatches(*record, "doğru parola"));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(BasicAuth, TakesThePasswordOfABasicHeaderOnly) {
    struct Case {
        const char* header;
        std::optional<std::string> password;
    };
    const Case cases[] = {
        {"Basic bTpwYXJvbGE=", "parola"},         // m:parola
        {"basic   bTpwYXJvbGE=", "parola"},       // scheme in any case, blanks after
        {"Basic OnBhcm9sYTpkZQ==", "parola:de"},  // no user; a colon in the password
        {"Basic bTo=", ""},                       // m:
        {"Basic bQ==", std::nullopt},             // no colon
        {"Basic bTpwYXJvbGE", std::nullopt},      // padding missing
        {"Basic bTpw!XJvbGE=", std::nullopt},     // not base64
        {"Basic b=TpwYXJvbGE", std::nullopt},     // padding inside
        {"Bearer bTpwYXJvbGE=", std::nullopt},
        {"Basic ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(basicAuthPassword(c.header), c.password) << c.header;
    }
}

}  // namespace
}  // namespace velora::quiz_server
