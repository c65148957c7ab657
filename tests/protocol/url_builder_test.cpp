/*
 * Checks that chained UrlBuilder calls append parameters to a prefix in call order.
 */
#include "protocol/url_builder.h"

#include <gtest/gtest.h>

namespace velora::protocol {
namespace {

TEST(UrlBuilder, WritesParametersInOrderAfterThePrefix) {
    // text escapes its value, so a typed "&" becomes %26 and cannot start a parameter, and an
    // empty value still writes "empty=".
    EXPECT_EQ(UrlBuilder("https://quiz.example/dorvak/addscore.php?app=velora&")
                  .text("name", "Deniz & Ece+ş")
                  .integer("score", -7)
                  .text("empty", "")
                  .word("hash", "0123abcd")
                  .url(),
              "https://quiz.example/dorvak/addscore.php?app=velora&name=Deniz+%26+Ece%2b%c5%9f"
              "&score=-7&empty=&hash=0123abcd");
    // The prefix already names the parameter, so bareInteger adds digits alone.
    EXPECT_EQ(UrlBuilder("https://quiz.example/dorvak/kontrol.php?app=velora&action=getir&devid=")
                  .bareInteger(12345678)
                  .url(),
              "https://quiz.example/dorvak/kontrol.php?app=velora&action=getir&devid=12345678");
}

}  // namespace
}  // namespace velora::protocol
