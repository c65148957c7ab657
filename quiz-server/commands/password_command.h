#pragma once

#include "quiz-server/storage/data_dir.h"

namespace velora::quiz_server {

// set-password: reads the new maintainer password from standard input (from
// a terminal without echo, twice) and stores its salted hash in the data
// directory. Returns the exit status; the password is never printed.
int setPassword(const DataDir& dir);

}  // namespace velora::quiz_server
