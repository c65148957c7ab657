#pragma once

#include <boost/beast/core/flat_buffer.hpp>

#include <cstddef>

#include "quiz-server/http/engine/request_parser.h"

namespace velora::quiz_server {

// A connection's read buffer that tells the request being read how many of
// its bytes the parser has taken. Beast measures the head limit from the
// first byte not yet taken, so without this a head that arrives in pieces
// could pass its limit by the lines of its earlier pieces.
class HeadBuffer : public boost::beast::flat_buffer {
    using Base = boost::beast::flat_buffer;

  public:
    explicit HeadBuffer(std::size_t limit) : Base(limit) {}

    void reading(RequestParser& parser) { parser_ = &parser; }

    // Hides flat_buffer's: Beast's reads call it on this type.
    void consume(std::size_t bytes) {
        Base::consume(bytes);
        if (parser_ != nullptr) {
            parser_->taken(bytes);
        }
    }

  private:
    RequestParser* parser_ = nullptr;
};

}  // namespace velora::quiz_server
