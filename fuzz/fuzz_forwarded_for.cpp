// The client address taken from a trusted proxy's X-Forwarded-For: whatever
// the header holds, the address is the proxy's own or a well-formed address
// in its one written form, so nothing a client sends reaches the access log,
// the rate limits or the vote rule as anything but an address or its /64.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "quiz-server/http/engine/client_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velora::fuzz::check;
    const std::string_view header(reinterpret_cast<const char*>(data), size);
    const std::string proxy = "10.0.0.5";
    const std::vector<std::string> trusted{proxy};
    const std::string client = velora::quiz_server::clientAddress(proxy, header, trusted);
    if (client != proxy) {
        const auto again = velora::quiz_server::normalisedAddress(client);
        check(again && *again == client, "a forwarded address is written in its one form");
        for (const char c : client) {
            check(c > ' ' && c < 0x7f && c != ',', "a forwarded address has no blank or separator");
        }
    }
    // Every per-address rule counts the client by its key: the address, or
    // an IPv6 one's /64, which its every neighbour in that /64 shares.
    const std::string key = velora::quiz_server::clientKey(client, 64);
    if (key != client) {
        check(key.ends_with("/64"), "an IPv6 client's key is its /64");
        const std::string prefix = key.substr(0, key.size() - 3);
        check(velora::quiz_server::normalisedAddress(prefix) == prefix,
              "a /64 key's prefix is an address in its one form");
        check(velora::quiz_server::clientKey(prefix, 64) == key, "a /64's own address has its key");
    }
    check(velora::quiz_server::clientAddress("10.0.0.6", header, trusted) == "10.0.0.6",
          "an untrusted peer is the client whatever it sends");
    return 0;
}
