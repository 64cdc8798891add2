#pragma once

namespace tk {
class TForm;
} // namespace tk
class TFPreview;

// The size and place of the main window and of the preview, kept between
// starts in the settings file, in a section of their own:
//
//   [Fenetres]
//   FMain.Left=…, FMain.Top=…, FMain.Width=…, FMain.Height=…, FMain.Maximized=0|1
//   FPreview.Left=…, FPreview.Top=… once it has been opened, and
//   FPreview.Width/Height once the user has resized it (until then it
//   opens at its picture's size)
//
// in screen pixels: the outer top-left corner and the size of the inside.
// A window with no keys, or keys that do not read as numbers, keeps its
// built-in size and place; a place off every screen is brought back onto
// one. A settings file that cannot be written is left as it is.
void RestoreWindowPlaces(tk::TForm& main, TFPreview& preview);
void SaveWindowPlaces(const tk::TForm& main, const TFPreview& preview);
