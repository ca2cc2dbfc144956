// Code page 437: the byte for a Unicode character, and UTF-8 decoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace plataforma {

// The code page 437 byte of a character, or nothing when it has none.
// Control characters have no byte here: keys give those.
std::optional<std::uint8_t> a_cp437(char32_t caracter);

// The character of a code page 437 byte, for showing console text where
// text is Unicode; control bytes stand for themselves.
char32_t de_cp437(std::uint8_t byte);

// The characters of a UTF-8 text; a malformed sequence gives U+FFFD.
std::vector<char32_t> decodifica_utf8(std::string_view texto);

} // namespace plataforma
