// Scenes that show every piece of the prop kit, or every surface material, side by side, built as
// scene text from what the desktop knows at run time (so a new prop or material shows up without
// editing a scene file). The window's "gallery" console word loads them for the picture test.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

// "props" or "materials"; nothing for any other word.
std::optional<std::string> GalleryScene(std::string_view what);

}  // namespace desktop
