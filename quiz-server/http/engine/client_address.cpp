#include "quiz-server/http/engine/client_address.h"

#include <algorithm>
#include <cstddef>

namespace velora::quiz_server {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string addressText(const boost::asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6())
            .to_string();
    }
    return address.to_string();
}

std::optional<std::string> normalisedAddress(std::string_view text) {
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(std::string(text), ec);
    if (ec) {
        return std::nullopt;
    }
    return addressText(address);
}

std::string clientKey(const std::string& address, int ipv6PrefixBits) {
    boost::system::error_code ec;
    const auto parsed = boost::asio::ip::make_address(address, ec);
    if (ec || !parsed.is_v6() || ipv6PrefixBits >= 128) {
        return address;
    }
    auto bytes = parsed.to_v6().to_bytes();
    const int bits = std::max(0, ipv6PrefixBits);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int kept = std::clamp(bits - static_cast<int>(i) * 8, 0, 8);
        bytes[i] &= static_cast<unsigned char>(0xff00 >> kept);
    }
    return boost::asio::ip::address_v6(bytes).to_string() + "/" + std::to_string(bits);
}

std::string clientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    if (forwardedFor.empty() ||
        std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end()) {
        return peer;
    }
    const auto comma = forwardedFor.rfind(',');
    const auto last =
        trimmed(comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1));
    return normalisedAddress(last).value_or(peer);
}

}  // namespace velora::quiz_server
