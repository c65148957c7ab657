#include "quiz-server/storage/migrations.h"

#include <stdexcept>
#include <string>

namespace velora::quiz_server {

std::vector<const Migration*> migrationsAfter(std::span<const Migration> all, int stored,
                                              std::string_view backend) {
    const int latest = all.empty() ? 0 : all.back().version;
    if (stored > latest) {
        throw std::runtime_error(std::string(backend) + " database is at schema version " +
                                 std::to_string(stored) + ", newer than this server's " +
                                 std::to_string(latest) + "; use a newer quiz-server");
    }
    std::vector<const Migration*> pending;
    for (const Migration& step : all) {
        if (step.version > stored) {
            pending.push_back(&step);
        }
    }
    return pending;
}

}  // namespace velora::quiz_server
