#include "quiz-server/storage/postgres/shared_rate_limiter.h"

namespace velora::quiz_server {

bool SharedRateLimiter::allow(std::string_view address) {
    if (perMinute_ <= 0) {
        return true;
    }
    forgetFullBuckets();
    // One statement: the bucket is read and a token taken under its row lock,
    // so instances taking tokens at once never both take the last one. The
    // database's clock is the one every instance shares.
    const auto taken = pool_.lease()->query(
        "INSERT INTO rate_buckets AS b(endpoint, address, tokens, updated) "
        "VALUES ($1, $2, $3::float8 - 1, clock_timestamp()) "
        "ON CONFLICT (endpoint, address) DO UPDATE SET "
        "tokens = least($3::float8, b.tokens + extract(epoch FROM clock_timestamp() - b.updated) "
        "* $3::float8 / 60) - 1, updated = clock_timestamp() "
        "WHERE least($3::float8, b.tokens + extract(epoch FROM clock_timestamp() - b.updated) "
        "* $3::float8 / 60) >= 1 RETURNING 1",
        {endpoint_, address, perMinute_});
    return taken.rows() == 1;
}

void SharedRateLimiter::forgetFullBuckets() {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    std::int64_t due = nextPrune_;
    if (now < due || !nextPrune_.compare_exchange_strong(due, now + 60)) {
        return;
    }
    pool_.lease()->query(
        "DELETE FROM rate_buckets WHERE endpoint = $1 "
        "AND updated < clock_timestamp() - interval '1 minute'",
        {endpoint_});
}

}  // namespace velora::quiz_server
