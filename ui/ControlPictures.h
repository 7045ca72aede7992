// The pictures of the program's own controls (digit strip, switch, loudspeaker) in the Qt
// resource system under ":/bitmaps/".
#pragma once

// Makes the pictures available; idempotent, safe before the application object exists.
void UseControlPictures();
