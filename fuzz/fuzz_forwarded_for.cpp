// The client address taken from a trusted proxy's X-Forwarded-For: whatever
// the header holds, the address is the proxy's own or a well-formed address
// in its one written form, so nothing a client sends reaches the access log,
// the rate limits or the vote rule as anything but an address.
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
    check(velora::quiz_server::clientAddress("10.0.0.6", header, trusted) == "10.0.0.6",
          "an untrusted peer is the client whatever it sends");
    return 0;
}
