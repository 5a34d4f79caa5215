// Numbers in the log as a person reads them: decimals cut to about ten
// significant digits (never fewer than two, never more than were written)
// and integer parts of seven digits or more grouped by thousands:
// "410213333.333333313" reads "410,213,333.33". Whole numbers and
// numbers of few digits stand as written.
#pragma once

#include <string>

namespace standin {

std::string ReadableNumbers(const std::string& text);

}  // namespace standin
