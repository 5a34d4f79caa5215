// Fresh memory of long arrays asked for huge pages: a long outline's copy or
// table then takes a few page faults instead of thousands.
#pragma once

#include <cstddef>

namespace standin {

// The size of a huge page.
constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// A fresh block about to be written whole, of this many bytes: from
// kHugeCopyBytes up it is asked for huge pages (the whole huge pages inside
// it); a smaller one is left as it is.
constexpr std::size_t kHugeCopyBytes = std::size_t(2) << 20;
void AdviseHugePages(void* p, std::size_t bytes) noexcept;

}  // namespace standin
