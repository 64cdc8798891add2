#pragma once
#include <string>

// The converter's one-line reason for a failed image, in French for the
// end-of-run box. nconvert speaks English: each of its own messages has its
// French counterpart here, as do the common messages of libjpeg and libpng
// (which it passes on after "JPEG: " or "PNG: ") and of the system (after
// a file's path or an action); the numbers and names they hold are kept.
// Any other message of the JPEG or PNG library keeps its English text
// within a French frame, « erreur JPEG : … ». A path in front of the
// message ("/photos/a.png: is read-only") is kept in front of its French.
// A text that is none of these (our own reasons, already French) is
// returned as it is.
std::string FrenchConverterReason(const std::string& reason);
