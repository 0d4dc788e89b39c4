// The layout unit of every window: places and sizes are given in twips.
#pragma once

namespace tervan {

// Twips per screen pixel of the layout.
inline constexpr int kTwipsPerPixel = 15;

// Twips of the layout to whole pixels, halves up.
constexpr int Twips(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

} // namespace tervan
