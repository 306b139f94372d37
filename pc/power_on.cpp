/*
 * Attaches the host, then puts the run-long global state back to its start values.
 */
#include "pc/power_on.h"

#include "pc/host_attachment.h"
#include "pc/input_asked.h"
#include "pc/keyboard_queue.h"
#include "pc/mouse_driver.h"
#include "pc/pictures_internal.h"
#include "pc/random.h"
#include "pc/screen_internal.h"
#include "pc/text_cursor.h"
#include "pc/tones.h"

void StartPc(Host& host) {
  AttachHost(host);
  ResetScreen();
  // ResetScreen leaves cursor and colour untouched, so they need their own reset.
  ResetTextState();
  EmptyPictureBuffers();
  Keyboard().Reset();
  Mouse().Reset();
  Tones().Reset();
  ResetInputAsked();
  RandomState = kRandomStartState;
}
