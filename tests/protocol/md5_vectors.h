#pragma once

#include <string>
#include <vector>

namespace velora::protocol {

struct Md5Vector {
    std::string input;
    const char* digest;
};

// Digests md5Hex must give, natively and in the browser: the test suite of
// RFC 1321 (appendix A.5), texts the game signs (Turkish letters, bytes
// that are not UTF-8, which the digest takes as they are), and lengths on
// both sides of the 55 and 64 bytes where the padding takes one block or two.
inline const std::vector<Md5Vector>& md5Vectors() {
    static const std::vector<Md5Vector> vectors = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"Ayşe Işık", "7e159ffd97b5f047ff52341c73e22c8f"},
        {"şıİğüöçŞĞÜÖÇ", "615351d15317352e9c4338ea10454cbe"},
        {"a\xFF", "cc7bb99ae517c38d9547266ff7157071"},
        {"\xC3", "d78276f56f8ec8d4f8cca375e4534366"},
        // A UTF-16 surrogate written as UTF-8, and a four-byte character.
        {"\xED\xA0\x80", "546d3dc8de10fbf8b448f678a47901e4"},
        {"\xF0\x9F\x98\x80", "2a02eac39d716a70ecf37579185927b6"},
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(63, 'x'), "7dc2ca208106a2f703567bdff99d8981"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
        {std::string(65, 'x'), "1bc932052302d074bdec39795fe00cf6"},
        {std::string(1000, 'x'), "398533d48111e9f664b1f64cb10c4b63"},
    };
    return vectors;
}

}  // namespace velora::protocol
