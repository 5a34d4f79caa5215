// Fuzz target of the plan picture's writer: any drawing the reader takes is
// drawn to its end, and the picture stays bounded however its symbols nest.
// What placed symbols draw stops near kPlacedBytesMax; the rest grows with
// the file: a generous few kilobytes an input byte at each nesting level.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Symbols.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/Svg.h"

namespace {

// Counts what is written and keeps its last bytes.
class Tally : public std::streambuf {
public:
    uint64_t count = 0;
    std::string tail;

protected:
    int overflow(int c) override {
        if (c != traits_type::eof()) Keep(static_cast<char>(c), 1);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        count += static_cast<uint64_t>(n);
        const size_t k = std::min<size_t>(static_cast<size_t>(n), 16);
        tail.append(s + n - static_cast<std::streamsize>(k), k);
        if (tail.size() > 16) tail.erase(0, tail.size() - 16);
        return n;
    }

private:
    void Keep(char c, uint64_t n) {
        count += n;
        tail += c;
        if (tail.size() > 16) tail.erase(0, tail.size() - 16);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    standin::Host host;
    if (!standin::LoadDrawing(host, text, "input", error)) return 0;
    Tally tally;
    std::ostream out(&tally);
    standin::WriteSvg(host, out);
    const uint64_t bound = standin::kPlacedBytesMax + uint64_t{4096} * (standin::kMaxSymbolNesting + 1) * (size + 1);
    if (tally.count > bound) __builtin_trap();
    if (tally.tail.size() < 7 || tally.tail.compare(tally.tail.size() - 7, 7, "</svg>\n") != 0) __builtin_trap();
    return 0;
}
