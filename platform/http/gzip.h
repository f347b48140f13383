#pragma once
// gzip (RFC 1952) bodies over zlib.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Http {

bool LooksGzip(std::string_view bytes);
std::string Gzip(std::string_view bytes);
// nullopt for bytes that are not one whole gzip stream, or that would
// inflate beyond maxOutput.
std::optional<std::string> Gunzip(std::string_view bytes, std::size_t maxOutput = 256u << 20);

}  // namespace Http
