#pragma once
#include <string>
#include <vector>

// The one-line reason for a failed image, in French, for the end-of-run box
// and the thumbnail cells. `reason` is either nconvert's failure line (its
// form is in converter/FailureLine.h): its French is found by the failure's
// code and filled with the fields the line carries, an errno number in
// French words, a failure of the output with that file's path in front.
// `passedFolders` names the folders the converter reached through
// descriptors (ChildProcess::PassedFolderPath) as the user knows them.
// Or it is a reason of our own, already French: a system error the
// program's language may have left in English at its end is put in French.
// Any other text (a stand-in converter's) is returned as it is.
std::string FrenchConverterReason(const std::string& reason, const std::vector<std::string>& passedFolders = {});
