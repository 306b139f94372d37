/*
 * Attaches the host, then puts the screen, text, pictures, input, tones and random state back to
 * their starting values, so none carries over.
 */
#include "platform/power_on.h"

#include "platform/host_attachment.h"
#include "platform/keyboard_queue.h"
#include "platform/mouse_driver.h"
#include "platform/pictures_internal.h"
#include "platform/random.h"
#include "platform/screen_internal.h"
#include "platform/text_cursor.h"
#include "platform/tones.h"

void StartPc(Host& host) {
  AttachHost(host);
  ResetScreen();
  ResetTextState();
  EmptyPictureBuffers();
  Keyboard().Reset();
  Mouse().Reset();
  Tones().Reset();
  RandomState = kRandomStartState;
}
