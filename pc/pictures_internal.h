// Power-on empties every picture buffer, so LoadPictures can run again on a fresh machine.
#pragma once

void EmptyPictureBuffers();
