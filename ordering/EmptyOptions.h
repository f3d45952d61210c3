#pragma once

// The text that the settings value "OptionsData" holds for a discount-usage
// list with no entries: setup writes it as the first value, and both programs
// read it as the empty list. Header only, so setup uses the same text without
// linking the ordering library.

namespace lh {

inline constexpr char kEmptyOptionsMarker[] = "5C1E0A9D3B7F42E6A18D0C4B96F2E357";

}  // namespace lh
