#pragma once

#include <boost/asio/ip/address.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velora::quiz_server {

// The address a request came from. It is the socket's peer, unless that peer
// is one of `trustedProxies`: then it is the address that proxy put last in
// X-Forwarded-For (`forwardedFor` is the last such header line; the ones
// before it came from the client and prove nothing). A proxy's request
// without the header, or with a value that is not an address, keeps the peer.
std::string clientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

// What every per-address rule counts a client by (connection admission, the
// rate limits, the one-vote-per-address rule, the maintainer's password
// checks): an IPv4 address whole, an IPv6 one cut to its first
// `ipv6PrefixBits` bits ("2001:db8:1:2::/64"), since one subscriber is given
// a whole /64 and may take any address in it. Text that is no address is
// kept as it is.
std::string clientKey(const std::string& address, int ipv6PrefixBits);

// The address in its usual text form; an IPv4 address mapped into IPv6
// ("::ffff:10.0.0.1") is written as the IPv4 one ("10.0.0.1").
std::string addressText(const boost::asio::ip::address& address);

// addressText() of the address in `text`, or nullopt when the text is not an
// IPv4 or IPv6 address.
std::optional<std::string> normalisedAddress(std::string_view text);

}  // namespace velora::quiz_server
