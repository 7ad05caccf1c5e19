#pragma once
// Letters and digits in the Unicode sense, from a table built into the program.

namespace corvane::bridge {

// True for code points whose general category is a letter (L*) or a number (N*).
bool is_unicode_letter_or_digit(char32_t c);

}  // namespace corvane::bridge
