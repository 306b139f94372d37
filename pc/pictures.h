// Picture files: their loading into picture buffers, and the buffers that live in the machine's
// memory.
#pragma once

#include <span>

#include "pc/picture_buffer.h"

// Copies a picture file's data into the buffer from byte 4 on; failures are fatal.
void LoadPictureFile(const char* name, PictureBuffer& buffer);

// The program's picture buffers, which live for the whole run: power-on empties every one of
// them. The buffers must outlive the machine (globals).
void SetPictureMemory(std::span<PictureBuffer* const> buffers);
