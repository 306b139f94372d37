// Looking pictures up by name and size in the game's table of pictures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/shared/picture_sizes.h"

// The size of a named picture, upper or lower case; nothing for an unknown name.
std::optional<PictureSize> SizeOfPicture(std::string_view name);

// "WxH" with both sides 1..65535; nothing when it is not that.
std::optional<PictureSize> ParseSize(std::string_view text);

// The names whose data length is exactly this, joined by spaces ("" when none).
std::string PicturesWithDataBytes(long length);
