/*
 * Compares the client's escaping, signatures and finished URLs with literal strings, byte for
 * byte. Signatures are made over the text as typed while the URL carries its escaped form, so the
 * two are tested apart.
 */
#include "server/request_conventions.h"

#include <gtest/gtest.h>

namespace velora::server {
namespace {

// Serves both tables below; in the signature table `escaped` holds the expected digest.
struct EscapeCase {
    const char* typed;
    const char* escaped;
};

TEST(QueryEscape, EscapesEveryByteButTheUnreservedOnes) {
    // Escapes are per byte and in lowercase hex: "ş" is the bytes c5 9f and becomes "%c5%9f". A
    // blank turns into "+", so a typed plus must become "%2b" or the two could not be told apart.
    // The literal with \xFF is split because "b" is a hex digit and would otherwise be read as
    // part of the escape.
    const EscapeCase cases[] = {
        {"", ""},
        {"Deniz Kerem", "Deniz+Kerem"},
        {"güneş ışığı", "g%c3%bcne%c5%9f+%c4%b1%c5%9f%c4%b1%c4%9f%c4%b1"},
        {"a+b=c", "a%2bb%3dc"},
        {"50%", "50%25"},
        {"(x)*-._~", "(x)*-._~"},
        // A typed "&" or "=" cannot start a parameter of its own.
        {"Deniz & Ece", "Deniz+%26+Ece"},
        {"puan=999&hash=x", "puan%3d999%26hash%3dx"},
        {" ", "+"},
        {"  ", "++"},
        {"+ +", "%2b+%2b"},
        {"ş", "%c5%9f"},
        {"İĞÜÇÖ", "%c4%b0%c4%9e%c3%9c%c3%87%c3%96"},
        {"!\"#$&'+,/:;<=>?@[\\]^`{|}",
         "%21%22%23%24%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
        {"\t\n\x7f", "%09%0a%7f"},
        // What is not UTF-8 goes out as U+FFFD.
        {"a\xFF"
         "b",
         "a%ef%bf%bdb"},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(queryEscape(c.typed), c.escaped) << c.typed;
    }
}

TEST(Md5Signature, LowercaseHexOfTheUtf8Bytes) {
    // The first seven pairs are the test suite of the MD5 standard. In the last, the byte FF is
    // replaced by ef bf bd before hashing, so the signature matches the text the server receives.
    const EscapeCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Signed as typed: the blank and the Turkish letters, not their escapes.
        {"Ayşe Işık", "7e159ffd97b5f047ff52341c73e22c8f"},
        // What is not UTF-8 is signed as U+FFFD, the way it is sent.
        {"a\xFF", "ef175e9b596d296034dda690087252f8"},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(md5Signature(c.typed), c.escaped) << c.typed;
    }
}

TEST(UrlBuilder, WritesParametersInOrderAfterThePrefix) {
    const ServerSettings settings{.baseUrl = "https://quiz.example/dorvak/", .secretKey = "k"};
    // The endpoint already ends in "?app=velora", so each parameter starts with "&". An empty text
    // still writes its name, as "empty=", and the secret key in the settings does not appear in
    // the URL.
    EXPECT_EQ(UrlBuilder(endpoint(settings, kAddScorePath))
                  .text("name", "Deniz & Ece+ş")
                  .integer("score", -7)
                  .text("empty", "")
                  .word("hash", "0123abcd")
                  .url(),
              "https://quiz.example/dorvak/addscore.php?app=velora&name=Deniz+%26+Ece%2b%c5%9f"
              "&score=-7&empty=&hash=0123abcd");
    // This path already ends in "devid=", so bareInteger adds the digits alone, with no "&" or
    // name.
    EXPECT_EQ(UrlBuilder(endpoint(settings, kKontrolGetirPath)).bareInteger(12345678).url(),
              "https://quiz.example/dorvak/kontrol.php?app=velora&action=getir&devid=12345678");
}

}  // namespace
}  // namespace velora::server
