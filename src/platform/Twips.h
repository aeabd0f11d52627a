#pragma once

namespace platform {

// Window and print sizes are kept in twips, 1440 to the inch; the screen is
// taken at 96 dots per inch.
inline constexpr int TwipsPerPixel = 15;

} // namespace platform
